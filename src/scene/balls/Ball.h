#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <memory>

namespace flurrin {

// A snowball or a heap of scooped snow: a solid body of the scene that rests on drifts, rides along
// with them and is stored away with them while their window is gone. Only what the drifts need of a
// ball lives here so far.
struct Ball {
    explicit Ball(SpriteNodePtr sprite, QPointF centre = {}, double radius = 4)
        : p(centre)
        , r(radius)
        , node(std::move(sprite)) {}

    QPointF p; // centre
    Vec2 v;    // pt/s
    double r;  // radius
    bool dragging = false;
    bool onGround = false;
    std::weak_ptr<Surface> onSurface; // the drift it rests on this frame
    std::weak_ptr<Ball> onBall;       // the ball it sits on this frame
    const SpriteNodePtr node;
};

using BallPtr = std::shared_ptr<Ball>;

} // namespace flurrin
