#pragma once

#include "foundation/Vec2.h"
#include "scene/SceneFrame.h"

#include <QPointF>

namespace flurrin {

// What the flakes offer to features that throw snow about (drifts shaken, scraped or dropped, the
// shovel, balls that burst): lumps in flight, loose powder and bursts of flakes. Implemented by
// Flakes; everything thrown lives in the flakes' pool and moves with their step.
class LooseSnow {
public:
    // Most lumps in flight at once.
    static constexpr int chunkLimit = 600;

    // One flying lump at `p` with velocity `v` carrying `mass` of snow (0 for a puff that only shows);
    // with `lands` it settles on a drift it meets after `noLand` seconds. False, and nothing thrown,
    // at the limit.
    virtual bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) = 0;
    virtual int chunkCount() const = 0;
    // Whether more loose powder may be thrown now (powder is added while at most 149 are in the air).
    virtual bool powderRoom() const = 0;
    // One flake of powder near `p` flying off with `v`, in this frame's weather; it may land after
    // 0.25 s. Weathers whose flake comes out as an out-of-focus disc throw nothing.
    virtual void spawnPowder(const SceneFrame& frame, QPointF p, Vec2 v) = 0;
    // `count` large flakes that fall on to the line x0 ... x0 + width at height y, starting 30 to
    // 340 pt above it (never above `top`).
    virtual void burst(double x0, double width, double y, double top, int count) = 0;

protected:
    ~LooseSnow() = default;
};

} // namespace flurrin
