#pragma once

#include "foundation/Vec2.h"
#include "scene/Surface.h"

#include <QPointF>
#include <vector>

namespace flurrin {

// What the birds need of their neighbours in the scene: the drifts they perch on, and the lumps of
// snow their take-off throws up.
class BirdHabitat {
public:
    virtual ~BirdHabitat() = default;
    // The scene's drifts, in the scene's order; a drift no longer listed has gone away.
    virtual const std::vector<SurfacePtr>& drifts() const = 0;
    // One flying lump of snow `mass` at `p` moving at `v`, landing after `noLand` seconds when
    // `lands`; false when the air already holds all the lumps it may.
    virtual bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) = 0;
};

} // namespace flurrin
