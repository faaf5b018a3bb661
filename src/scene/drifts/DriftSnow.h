#pragma once

#include "scene/drifts/DriftList.h"
#include "scene/drifts/Surface.h"

#include <QRectF>
#include <optional>
#include <vector>

namespace flurrin {

// Beyond the list of drifts, what the drifts offer to the features that touch the settled snow itself (balls
// that rest on it, roll it up and splat into it; the pointer that sweeps, scoops and gathers it): the drifts,
// and what stands in front of them. Implemented by Drifts. A surface without columns is no surface to them.
class DriftSnow : public DriftList {
public:
    // The drift under `key`, or null.
    virtual SurfacePtr find(DriftKey key) const = 0;
    // The windows in scene coordinates as the last sync kept them, front to back.
    virtual const std::vector<QRectF>& windowRects() const = 0;
    // The dock in scene coordinates as the last sync used it.
    virtual std::optional<QRectF> dockRect() const = 0;

protected:
    ~DriftSnow() = default;
};

} // namespace flurrin
