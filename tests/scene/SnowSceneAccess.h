#pragma once

#include "scene/SnowScene.h"
#include "scene/SnowSceneInternals.h"

#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace flurrin {

// Test and benchmark access to a scene: what the host itself owns (clocks, absence, workspace,
// performance), its features, and frame records for calling a feature outside a frame.
struct SnowSceneAccess {
    SnowScene& s;

    SnowScene::Internals& in() { return s.internals({}); }
    const SnowScene::Internals& in() const { return s.internals({}); }

    // ---- the features ----
    Flakes& flakes() { return in().flakes; }
    Drifts& drifts() { return in().drifts; }
    Balls& balls() { return in().balls; }
    Pointer& pointer() { return in().pointer; }
    SantaFeature& santa() { return in().santa; }
    Birds& birds() { return in().birds; }
    Festive& festive() { return in().festive; }

    // A frame record at media time `now` (the scene's clock) with step `dt`, as the host gathers it.
    SceneFrame frameAt(double now, double dt = 1.0 / 60) const { return s.frameAt({}, now, dt); }

    // ---- the host ----
    double t() const { return in().t; }
    double lastTime() const { return in().lastTime; }
    double awaySeconds() const { return in().awaySeconds; }
    double backSince() const { return in().backSince; }
    double& awaySecondsRef() { return in().awaySeconds; }
    double& backSinceRef() { return in().backSince; }
    bool started() const { return in().started; }
    std::optional<int>& mySpace() { return in().space.mySpace; }
    bool& desktopHidden() { return in().space.desktopHidden; }
    bool& inOverview() { return in().space.inOverview; }
    SpaceWatch& space() { return in().space; }
    bool& interactive() { return in().interactive; }
    Vec2& mouseVel() { return pointer().mouseVel(); }
    PerfWindow& perf() { return in().perf; }
    // Lays the absence now, when the host would.
    void layAwaySnow(double now) { s.layAwaySnow({}, now); }

    // ---- fixtures built on the features' own interfaces ----
    // Syncs the drifts with `windows` (the tracker's when none are given) at media time `now`.
    bool syncSurfaces(double now, std::optional<std::vector<Win>> windows = std::nullopt) {
        SceneFrame frame = frameAt(now);
        if (windows) frame.windows = *windows;
        return syncSurfaces(frame);
    }
    bool syncSurfaces(const SceneFrame& frame) { return drifts().sync({}, frame); }
    // Registers a drift the way the drift sync does.
    SurfacePtr addSurface(DriftKey key, double x0, double y, double width) {
        auto surface = std::make_shared<Surface>(key);
        surface->setGeometry(x0, y, width);
        addDrift(surface);
        return surface;
    }
    void addDrift(const SurfacePtr& drift) { drifts().add(Badge<SnowSceneAccess>{}, drift); }
    // Keeps a drift of `key` (one column per two points of `width`) holding `height` in each column, as
    // if it had gone away.
    void keepGoneDrift(DriftKey key, double width, float height) {
        Surface gone(key);
        gone.setGeometry(0, 0, width);
        gone.setHeights(std::vector<float>(gone.heights().size(), height));
        store().keep(gone);
    }
    // Takes a drift out of the scene (its node leaves the tree).
    void removeSurface(DriftKey key) { drifts().remove({}, key); }
    // What the drifts keep of those that went away, and how they throw snow about.
    DriftStore& store() { return drifts().store({}); }
    DriftThrower& thrower() { return drifts().thrower({}); }
    // The store's look at the windows it watches, as the drifts' frame makes it.
    void checkVanished(double now) {
        store().checkVanished(now, [this](DriftKey key) { return drifts().find(key) != nullptr; });
    }
    void setSyncPending(bool pending) { drifts().setSyncPending({}, pending); }
    // A ball in the scene resting on `on` (or in the air when null).
    BallPtr addBall(QPointF p, double r, const SurfacePtr& on = nullptr) {
        auto ball =
            std::make_shared<Ball>(SpriteNode::make(Qt::white, {2 * r, 2 * r}), p, std::numbers::pi * r * r);
        balls().putBack(ball, p);
        ball->onSurface = on;
        return ball;
    }
};

} // namespace flurrin
