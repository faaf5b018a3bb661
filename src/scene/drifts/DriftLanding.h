#pragma once

#include "scene/drifts/Surface.h"

#include <optional>

namespace flurrin {

// What the drifts offer to whatever falls on them (flakes, lumps, presents): where a falling body
// comes down, and taking the snow it brings. Implemented by Drifts.
class DriftLanding {
public:
    struct Landing {
        SurfacePtr surface;
        int col = 0;
        double top = 0; // scene y of the snow top there
    };

    // The drift on which a body falling at x from y0 to y1 comes down; window tops only with `roofs`.
    // Most of what would land on a back window's drift above a front window's drift passes it; with
    // `passBack` the search reports where that snow lands instead (the front drift) rather than nothing.
    virtual std::optional<Landing> findLanding(double x, double y0, double y1, bool roofs,
                                               bool passBack = false) const = 0;
    // Lays `mass` of snow at the landing: half into its column, a quarter into each neighbour.
    virtual void deposit(const Landing& at, float mass) = 0;
    // True while `s` is still a drift of the scene (a body resting on a drift that went away falls).
    virtual bool holds(const Surface& s) const = 0;

protected:
    ~DriftLanding() = default;
};

} // namespace flurrin
