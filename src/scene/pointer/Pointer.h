#pragma once

#include "foundation/Vec2.h"
#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/balls/HeldBalls.h"
#include "scene/drifts/DriftSnow.h"
#include "scene/flakes/LooseSnow.h"
#include "scene/pointer/GrabKey.h"
#include "scene/pointer/Shovel.h"

#include <QPointF>
#include <deque>
#include <memory>
#include <optional>

namespace flurrin {

// Play with the pointer. The scene follows the pointer itself every frame (the overlay lets clicks
// through): the bare pointer brushes snow off window drifts and, moved fast, scoops it off the dock and
// the ground onto a shovel; its wind blows the flakes; with Option (Alt) or Control held it gathers a
// heap or rolls a snowball out of the snow it passes and carries it. The overlay takes the pointer's
// events only while something under it can be grabbed: then a press grabs a ball (a double click
// bursts it), a drag moves it, gathering snow, and the release throws it with the pointer's speed.
class Pointer final : public SceneFeature {
public:
    // Beyond this a held ball is thrown no faster.
    static constexpr double maxThrow = 2600;

    Pointer(const SceneContext& context, DriftSnow& drifts, LooseSnow& snow, HeldBalls& balls);

    // ---- SceneFeature ----
    // The pointer as it moved since the last frame: sweeping and scooping, the pointer's wind, the
    // shovel, the key grab.
    void follow(const SceneFrame& frame) override;
    // Whether the overlay should take the pointer, now that the balls have moved.
    void step(const SceneFrame& frame) override;
    bool busy() const override { return mouseVel_.length() > 250; }
    bool pointer(PointerPhase phase, const PointerEvent& event) override;
    bool wantsPointer() const override { return interested_; }
    void setGarlandOnly(bool on) override;

    // ---- the parts ----
    // Whether settled snow lies at `p` to make a ball from.
    bool snowNear(QPointF p) const;
    // The brush and the scoop of the pointer at `p`.
    void sweep(const SceneFrame& frame, QPointF p);
    // A ball (a heap with `lump`) made at `p` out of the snow there; null where there is none.
    BallPtr makeBall(QPointF p, bool lump);
    // The ball scrapes the snow under it off the drifts and grows.
    void dragAbsorb(Ball& ball);
    void startDrag(const BallPtr& ball, QPointF p);
    void moveDragBall(QPointF p);
    void releaseDragBall();

    // The ball the pointer holds; null when none (or it burst).
    BallPtr held() const;
    // The pointer in scene coordinates while it is over the display; none while it is elsewhere.
    std::optional<QPointF> mouse() const;
    Vec2& mouseVel() { return mouseVel_; }
    const Shovel& shovel() const { return shovel_; }
    Shovel& shovel() { return shovel_; }
    bool keyGrabbing() const { return optionGrab_; }

private:
    void keyGrab(const SceneFrame& frame, std::optional<GrabKey> key);
    void brush(Surface& s, QPointF p);
    void scoop(Surface& s, QPointF p, double t);
    void sampleMouse(const SceneFrame& frame);

    SceneContext context_;
    DriftSnow& drifts_;
    LooseSnow& snow_;
    HeldBalls& balls_;
    Shovel shovel_;

    QPointF mouse_{-100000, -100000};
    Vec2 mouseVel_;
    bool optionGrab_ = false; // a key grab carries the held ball
    double optionHeldT_ = 0;  // how long a grab key has been held
    std::weak_ptr<Ball> held_;
    Vec2 grabOffset_;
    struct Sample {
        QPointF p;
        double time; // media clock
    };
    std::deque<Sample> dragHist_; // the held ball's recent places, oldest first
    bool interested_ = false;
};

} // namespace flurrin
