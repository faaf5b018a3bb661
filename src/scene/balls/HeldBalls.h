#pragma once

#include "foundation/Vec2.h"
#include "scene/balls/Ball.h"

#include <QPointF>
#include <vector>

namespace flurrin {

// What the balls offer to the pointer that makes, grabs, drags, throws and bursts them. Implemented by
// Balls; the pointer keeps which ball it holds (a held ball has `dragging` set, and the physics leaves
// it alone).
class HeldBalls {
public:
    // Most balls in a scene.
    static constexpr std::size_t maxBalls = 40;

    // The balls in the scene, oldest first.
    virtual const std::vector<BallPtr>& all() const = 0;
    // The visible ball whose centre lies nearest `p`, within its radius + 3 pt; null when none.
    virtual BallPtr inReach(QPointF p) const = 0;
    // A new ball of radius 6 centred at `p` (a heap with `lump`); at the limit the oldest bursts first.
    virtual BallPtr make(QPointF p, bool lump) = 0;
    // The ball bursts into flying chunks that may land (`lands`) and leaves the scene.
    virtual void burst(Ball& ball, bool lands) = 0;
    // Moves `ball` and the balls stacked on it by `offset`.
    virtual void carry(Ball& ball, Vec2 offset) = 0;

protected:
    ~HeldBalls() = default;
};

} // namespace flurrin
