#pragma once

#include "scene/SceneFeature.h"
#include "scene/balls/Ball.h"
#include "scene/balls/DriftBalls.h"

#include <memory>
#include <vector>

namespace flurrin {

// The snowballs and heaps of the scene. So far only what the drifts need of them: they rest on drifts,
// ride along, are knocked off and stored away with their drift, and hide while the desktop is hidden
// or the overview shows.
class Balls final : public SceneFeature, public DriftBalls {
public:
    // ---- SceneFeature ----
    void step(const SceneFrame& frame) override;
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

    // The balls in the scene (parked ones are not), and the one the pointer holds.
    std::vector<BallPtr>& all() { return balls_; }
    const std::vector<BallPtr>& all() const { return balls_; }
    std::weak_ptr<Ball>& dragBall() { return dragBall_; }

private:
    void carry(Ball& ball, Vec2 offset, int depth);
    void knock(Ball& ball, Vec2 velocity, int depth);

    std::vector<BallPtr> balls_;
    std::weak_ptr<Ball> dragBall_;
};

} // namespace flurrin
