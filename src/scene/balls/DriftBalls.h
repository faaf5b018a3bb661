#pragma once

#include "foundation/Vec2.h"
#include "scene/balls/Ball.h"
#include "scene/drifts/Surface.h"

#include <QPointF>
#include <vector>

namespace flurrin {

// What the balls offer to the drifts under them: the drifts carry the balls resting on them along,
// knock them off when they are yanked or swept, and store them away with their drift (parking).
// Implemented by Balls.
class DriftBalls {
public:
    // Balls resting on `s` this frame (for the ground drift, also those on the ground), not held.
    virtual std::vector<BallPtr> resting(const Surface& s) const = 0;
    // Moves `ball` and the balls stacked on it by `offset`.
    virtual void carry(Ball& ball, Vec2 offset) = 0;
    // `ball` flies off with `velocity`, the balls stacked on it with a scattered share of it.
    virtual void knock(Ball& ball, Vec2 velocity) = 0;
    // Every ball resting on `s` and not held flies off with `velocity`.
    virtual void throwOff(const Surface& s, Vec2 velocity) = 0;
    // Takes the balls resting on `s`, with the stacks and snowmen on them, out of the scene: hidden,
    // stopped and let go. Returns them in order.
    virtual std::vector<BallPtr> takeOut(const Surface& s) = 0;
    // Brings a ball taken out back at centre `p`, at rest.
    virtual void putBack(BallPtr ball, QPointF p) = 0;
    // Forgets balls taken out for good: their sprites leave the scene.
    virtual void discard(const std::vector<BallPtr>& balls) = 0;

protected:
    ~DriftBalls() = default;
};

} // namespace flurrin
