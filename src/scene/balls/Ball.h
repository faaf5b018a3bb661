#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <memory>
#include <numbers>

namespace flurrin {

// A snowball or a heap of scooped snow (`lump`): a solid body of the scene that falls, rests on drifts,
// other balls and the ground, rolls snow up, bursts, splats, rides along with its drift and is stored
// away with it while its window is gone. Its sprite's children are a snowman's decor.
struct Ball {
    // The most snow one ball holds: a radius of 65 pt.
    static constexpr double maxArea = std::numbers::pi * 65 * 65;
    static constexpr double minRadius = 4;

    // `hat` picks the headgear the ball wears should it become a snowman's head (1 the pail, 0 the cap).
    Ball(SpriteNodePtr sprite, QPointF centre, double snow, bool heap = false, int headgear = 0)
        : p(centre)
        , hat(headgear)
        , lump(heap)
        , node(std::move(sprite)) {
        node->setPosition(centre);
        setArea(snow);
    }

    // The area rule: the radius and the sprite's size follow the snow in the ball.
    void setArea(double a) {
        area = a;
        r = std::max(std::sqrt(a / std::numbers::pi), minRadius);
        const double side = (lump ? 2.5 : 2.0) * r;
        node->setSize({side, side});
    }
    // Resting on a drift, the ground or another ball this frame.
    bool supported() const { return !onSurface.expired() || onGround || !onBall.expired(); }

    QPointF p; // centre
    Vec2 v;    // pt/s
    double r = minRadius;
    double area = 0; // pt²
    bool dragging = false;
    // Supports are weak: a drift rebuilt or gone, or a ball burst, reads as no support.
    std::weak_ptr<Surface> onSurface; // the drift it rests on this frame
    std::weak_ptr<Ball> onBall;       // the ball it sits on this frame
    bool onGround = false;
    bool smash = false; // hit too hard: bursts at the end of the frame
    double lowT = 0;    // seconds lying hidden on the ground
    int hat = 0;
    bool thrown = false; // splats where it lands
    bool splat = false;  // splats at the end of the frame
    Vec2 impact;         // the velocity a thrown ball landed with
    int decor = 0;       // the snowman role last drawn: 0 none, 1 head, 2 body
    double decorR = 0;   // the radius it was drawn at
    const bool lump;
    const SpriteNodePtr node;
};

using BallPtr = std::shared_ptr<Ball>;

} // namespace flurrin
