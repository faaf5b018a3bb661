#pragma once

#include "scene/SnowScene.h"

#include <memory>
#include <optional>
#include <tuple>

namespace flurrin {

// Test and benchmark access to a scene's insides: its drifts, flakes and clocks.
struct SnowSceneAccess {
    SnowScene& s;

    std::vector<Flake>& flakes() { return s.flakes_; }
    std::vector<SpriteNodePtr>& pool() { return s.pool_; }
    int chunkCount() const { return s.chunkCount_; }
    int powderCount() const { return s.powderCount_; }
    int& powderCountRef() { return s.powderCount_; }
    int fallingFlakes() const { return s.fallingFlakes(); }
    double t() const { return s.t_; }
    double lastTime() const { return s.lastTime_; }
    double awaySeconds() const { return s.awaySeconds_; }
    double backSince() const { return s.backSince_; }
    double spawnAcc() const { return s.spawnAcc_; }
    long long trackerGen() const { return s.trackerGen_; }
    bool started() const { return s.started_; }
    std::optional<int>& mySpace() { return s.space_.mySpace; }
    bool& desktopHidden() { return s.space_.desktopHidden; }
    bool& inOverview() { return s.space_.inOverview; }
    SpaceWatch& space() { return s.space_; }
    bool& interactive() { return s.interactive_; }
    Vec2& mouseVel() { return s.mouseVel_; }
    PerfWindow& perf() { return s.perf_; }
    DriftCache& cache() { return s.cache_; }
    const std::vector<SurfacePtr>& surfaceList() const { return s.surfaceList_; }
    // The drift under `key`, or null.
    SurfacePtr surface(const QString& key) const {
        const auto it = s.surfaces_.find(key);
        return it == s.surfaces_.end() ? nullptr : it->second;
    }
    std::size_t surfaceCount() const { return s.surfaces_.size(); }
    const std::vector<QRectF>& winRects() const { return s.winRects_; }
    std::optional<QRectF> dockRect() const { return s.dockRect_; }
    double dockMissingSince() const { return s.dockMissingSince_; }
    double syncDueAt() const { return s.syncDueAt_; }
    std::size_t vanishedCount() const { return s.vanished_.size(); }
    double& awaySecondsRef() { return s.awaySeconds_; }
    double& backSinceRef() { return s.backSince_; }
    bool& needSync() { return s.needSync_; }
    std::vector<BallPtr>& balls() { return s.balls_; }
    std::weak_ptr<Ball>& dragBall() { return s.dragBall_; }
    // Replaces the window tracker's overview state (always off on X11).
    void setOverview(std::function<std::pair<bool, double>()> source) {
        s.overview_ = [source = std::move(source)] {
            const auto [showing, ended] = source();
            return SnowScene::Overview{showing, ended};
        };
    }

    // A ball in the scene resting on `on` (or in the air when null).
    BallPtr addBall(QPointF p, double r, const SurfacePtr& on = nullptr) {
        auto ball = std::make_shared<Ball>(SpriteNode::make(Qt::white, {2 * r, 2 * r}), p, r);
        ball->onSurface = on;
        ball->node->setPosition(p);
        s.addChild(ball->node);
        s.balls_.push_back(ball);
        return ball;
    }

    bool syncSurfaces(double now) { return s.syncSurfaces(now); }
    bool syncSurfaces(double now, const std::vector<Win>& windows) { return s.syncSurfaces(now, windows); }
    void layAwaySnow(double now) { s.layAwaySnow(now); }
    void dropSnow(const Surface& surface) { s.dropSnow(surface); }
    void cacheHeights(const QString& key, const Surface& surface) { s.cacheHeights(key, surface); }
    void park(const Surface& surface, const QString& key) { s.park(surface, key); }
    void unpark(const QString& key, const Surface& surface) { s.unpark(key, surface); }
    void checkVanished(double now) { s.checkVanished(now); }

    WeatherParams weatherParams() const { return s.weatherParams(); }
    double windVX() const { return s.windVX(); }
    void newFlake(std::optional<double> y) { s.newFlake(y); }
    bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands = true, double noLand = 0) {
        return s.spawnChunk(p, v, mass, lands, noLand);
    }
    void removeFlake(std::size_t i) { s.removeFlake(i); }
    void stepFlakes(double dt) { s.stepFlakes(dt); }
    void shake(Surface& surface, float fraction, double vx, double vy) { s.shake(surface, fraction, vx, vy); }
    // The drift, column and height where a body falling at x from y0 to y1 lands; none when it does not.
    std::optional<std::tuple<SurfacePtr, int, double>> findLanding(double x, double y0, double y1, bool roofs,
                                                                   bool passBack = false) const {
        const auto hit = s.findLanding(x, y0, y1, roofs, passBack);
        if (!hit) return std::nullopt;
        return std::make_tuple(hit->surface, hit->col, hit->top);
    }

    // Registers a drift the way the drift sync does: in the map, the list and the node tree.
    SurfacePtr addSurface(const QString& key, Surface::Kind kind, double x0, double y, double width) {
        auto surface = std::make_shared<Surface>(key, kind);
        surface->setGeometry(x0, y, width);
        s.surfaces_[key] = surface;
        s.addChild(surface->node);
        relist();
        return surface;
    }
    // Takes a drift out of the scene (its node leaves the tree).
    void removeSurface(const QString& key) {
        const auto it = s.surfaces_.find(key);
        it->second->node->removeFromParent();
        s.surfaces_.erase(it);
        relist();
    }
    void relist() {
        s.surfaceList_.clear();
        for (const auto& [key, surface] : s.surfaces_)
            s.surfaceList_.push_back(surface);
    }
};

} // namespace flurrin
