#pragma once

#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/balls/Ball.h"
#include "scene/balls/BallTestHooks.h"
#include "scene/balls/DriftBalls.h"
#include "scene/balls/HeldBalls.h"
#include "scene/drifts/DriftSnow.h"
#include "scene/flakes/LooseSnow.h"

#include <memory>
#include <vector>

namespace flurrin {

// The snowballs and heaps of the scene and the snowmen they make. Each frame the balls fall, land on
// drifts, the ground and each other, push each other apart, roll snow up, shed snow in flight, burst
// when they hit too hard, splat where a thrown heap lands and melt when they lie hidden on the ground;
// a ball set on another makes a snowman that dresses itself. The drifts carry, knock and store balls
// (DriftBalls); the pointer makes, holds and bursts them (HeldBalls).
class Balls final : public SceneFeature, public DriftBalls, public HeldBalls {
public:
    // Speed above which a ball keeps the scene at 60 frames per second.
    static constexpr double busySpeed = 20;

    Balls(const SceneContext& context, DriftSnow& drifts, LooseSnow& snow);

    // ---- SceneFeature ----
    // The physics, then which balls show, then (four times a second) the snowmen's decor, then the
    // developer's test scenes.
    void step(const SceneFrame& frame) override;
    bool busy() const override;
    // The shovel's share: every ball bursts, its snow flies off and never lands.
    void clearAll() override;
    float contentScore() const override;
    DebugSegment debugSegment() const override;

    // ---- DriftBalls ----
    std::vector<BallPtr> resting(const Surface& s) const override;
    void carry(Ball& ball, Vec2 offset) override { carry(ball, offset, 0); }
    void knock(Ball& ball, Vec2 velocity) override { knock(ball, velocity, 0); }
    void throwOff(const Surface& s, Vec2 velocity) override;
    std::vector<BallPtr> takeOut(const Surface& s) override;
    void putBack(BallPtr ball, QPointF p) override;
    void discard(const std::vector<BallPtr>& balls) override;

    // ---- HeldBalls ----
    const std::vector<BallPtr>& all() const override { return balls_; }
    std::vector<BallPtr>& all() { return balls_; }
    BallPtr inReach(QPointF p) const override;
    BallPtr make(QPointF p, bool lump) override;
    void burst(Ball& ball, bool lands) override;

    // ---- the parts of a step ----
    // A new ball of `area` at `p` joins the scene (no limit).
    BallPtr add(QPointF p, double area, bool lump);
    // Motion, supports, contacts, rolling, shedding, and the end of the frame (splats, bursts, melting,
    // sprites).
    void update(const SceneFrame& frame);
    // Whether the ball is hidden behind something in front of what holds it.
    bool covered(const Ball& ball, int depth = 0) const;
    // Rolls snow up from the columns of `s` under the ball, at most `limit` from each.
    void absorb(Ball& ball, Surface& s, float limit);
    // The ball becomes part of the drift it lies on (or bursts when it lies on none).
    void splat(Ball& ball);
    // Finds the snowmen among the balls and keeps their decor in step.
    void updateDecor();

private:
    void move(Ball& b, double dt, double width);
    void impact(Ball& b);
    void contacts();
    void contact(const BallPtr& a, const BallPtr& b);
    void shed(Ball& b);
    void endFrame(const SceneFrame& frame);
    void remove(Ball& ball);
    void carry(Ball& ball, Vec2 offset, int depth);
    void knock(Ball& ball, Vec2 velocity, int depth);

    SceneContext context_;
    DriftSnow& drifts_;
    LooseSnow& snow_;
    std::vector<BallPtr> balls_;
    double decorTimer_ = 0;
    BallTestHooks hooks_;
};

} // namespace flurrin
