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
    std::optional<int>& mySpace() { return s.mySpace_; }
    bool& desktopHidden() { return s.desktopHidden_; }
    bool& inOverview() { return s.inOverview_; }
    bool& interactive() { return s.interactive_; }
    Vec2& mouseVel() { return s.mouseVel_; }
    PerfWindow& perf() { return s.perf_; }
    auto& heightCache() { return s.heightCache_; }
    auto& cacheOrder() { return s.cacheOrder_; }
    const std::vector<SurfacePtr>& surfaceList() const { return s.surfaceList_; }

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
    std::optional<std::tuple<SurfacePtr, int, double>> findLanding(double x, double y0, double y1,
                                                                   bool roofs) const {
        const auto hit = s.findLanding(x, y0, y1, roofs);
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
