#pragma once

#include "scene/drifts/Surface.h"

#include <vector>

namespace flurrin {

// What the drifts offer to visitors that sit on the snow (birds): the drifts themselves, to read.
// Implemented by Drifts.
class DriftList {
public:
    // Every drift of the scene, in a fixed order (by key); a drift no longer listed has gone away.
    virtual const std::vector<SurfacePtr>& list() const = 0;

protected:
    ~DriftList() = default;
};

} // namespace flurrin
