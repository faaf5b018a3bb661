#pragma once

#include "desktop/ClientList.h"
#include "foundation/Badge.h"
#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/balls/DriftBalls.h"
#include "scene/drifts/DriftLanding.h"
#include "scene/drifts/DriftSnow.h"
#include "scene/drifts/DriftStore.h"
#include "scene/drifts/DriftSync.h"
#include "scene/drifts/DriftThrower.h"
#include "scene/drifts/Surface.h"
#include "scene/flakes/LooseSnow.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace flurrin {

struct SnowSceneAccess;

// The settled snow of the scene: one drift on the top edge of each visible window, one on the dock and
// one along the bottom of the screen. Follows the desktop (DriftSync), keeps what went away
// (DriftStore), takes the snow that lands (DriftLanding), throws snow off when a window is yanked or
// closes (DriftThrower, through LooseSnow), and lays the snow of an absence. Its neighbours see it
// through DriftLanding and DriftSnow.
class Drifts final : public SceneFeature, public DriftLanding, public DriftSnow {
public:
    // `clients` reads the client list once (whether windows still exist).
    Drifts(const SceneContext& context, LooseSnow& snow, DriftBalls& balls,
           std::function<ClientList()> clients);

    // ---- SceneFeature ----
    // Re-syncs with the desktop when it changed, watches windows that went away, and throws the snow of
    // windows yanked upward.
    void follow(const SceneFrame& frame) override;
    // Settles the drifts, throws what slid off their ends, redraws them (not in the overview).
    void step(const SceneFrame& frame) override;
    // Prefill and Flurry, for a window this scene holds a drift for.
    bool handle(const SceneCommand& command) override;
    // The shovel's share: every drift's snow flies off as a show of at most 500 lumps (mass 0, they
    // do not land), and what is kept of drifts that went away is forgotten.
    void clearAll() override;
    // The windows fly around in the overview: the drifts fade out quickly and come back gently, and
    // re-sync afterwards.
    void setOverview(bool showing) override;
    float contentScore() const override;
    DebugSegment debugSegment() const override;

    // ---- DriftLanding ----
    std::optional<Landing> findLanding(double x, double y0, double y1, bool roofs,
                                       bool passBack = false) const override;
    void deposit(const Landing& at, float mass) override;
    bool holds(const Surface& s) const override;

    // ---- DriftSnow ----
    const std::vector<SurfacePtr>& list() const override { return surfaceList_; }
    SurfacePtr find(DriftKey key) const override;
    const std::vector<QRectF>& windowRects() const override { return sync_.windowRects(); }
    std::optional<QRectF> dockRect() const override { return sync_.dockRect(); }

    // ---- the host ----
    // The next follow() re-syncs whatever changed.
    void resyncSoon() { trackerGen_ = -1; }
    // A sync is owed (the last one could not complete, or the overview just ended).
    bool syncPending() const { return needSync_; }
    // Lays the snow of `seconds` of absence on the drifts at once.
    void layAway(const SceneFrame& frame, double seconds);

    // ---- the drift set, kept by the sync ----
    // Registers `s` under its key (in the map, the list and beneath the root node); replaces one
    // registered under the same key.
    void add(Badge<DriftSync>, const SurfacePtr& s) { add(s); }
    // Takes the drift under `key` out (its node leaves the tree, unless `keepNode`).
    void remove(Badge<DriftSync>, DriftKey key, bool keepNode) { remove(key, keepNode); }

    // ---- for the scene's test access ----
    void add(Badge<SnowSceneAccess>, const SurfacePtr& s) { add(s); }
    void remove(Badge<SnowSceneAccess>, DriftKey key) { remove(key, false); }
    // Re-syncs every drift with `frame`'s windows, dock and ground; false while the overlay's own
    // frame is unknown.
    bool sync(Badge<SnowSceneAccess>, const SceneFrame& frame) { return sync_.sync(frame); }
    void setSyncPending(Badge<SnowSceneAccess>, bool pending) { needSync_ = pending; }
    DriftStore& store(Badge<SnowSceneAccess>) { return store_; }
    DriftThrower& thrower(Badge<SnowSceneAccess>) { return thrower_; }

    // ---- what it holds ----
    std::size_t count() const { return surfaces_.size(); }
    long long syncedGeneration() const { return trackerGen_; }
    const DriftSync& syncer() const { return sync_; }
    const DriftStore& store() const { return store_; }

private:
    void add(const SurfacePtr& s);
    void remove(DriftKey key, bool keepNode);
    bool resyncDue(const SceneFrame& frame) const;
    void shakeYanked(const SceneFrame& frame);
    bool prefill(int windowNumber);
    bool flurry(int windowNumber, int count, double top);
    bool current(DriftKey key) const { return surfaces_.contains(key); }

    SceneContext context_;
    LooseSnow& snow_;
    DriftBalls& balls_;
    DriftThrower thrower_;
    DriftStore store_;
    DriftSync sync_;

    std::map<DriftKey, SurfacePtr> surfaces_;
    std::vector<SurfacePtr> surfaceList_; // the same drifts, in the map's order

    // What the last sync followed; a change of any of them re-syncs.
    long long trackerGen_ = -1; // -1 forces a sync
    bool needSync_ = false;
    std::optional<QRectF> lastDock_;
    bool lastOnWindows_ = true;
    bool lastHidden_ = false;
    bool overview_ = false;
};

} // namespace flurrin
