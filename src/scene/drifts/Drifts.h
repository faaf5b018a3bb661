#pragma once

#include "desktop/ClientList.h"
#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/balls/DriftBalls.h"
#include "scene/drifts/DriftCache.h"
#include "scene/drifts/DriftLanding.h"
#include "scene/drifts/DriftSnow.h"
#include "scene/drifts/DriftSync.h"
#include "scene/drifts/Surface.h"
#include "scene/flakes/LooseSnow.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace flurrin {

// The settled snow of the scene: one drift on the top edge of each visible window, one on the dock and
// one along the bottom of the screen. Follows the desktop (DriftSync), keeps what went away (the
// cache, parked balls, the vanished-window watch), takes the snow that lands (DriftLanding), throws
// snow off when a window is yanked or closes (through LooseSnow), and lays the snow of an absence.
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
    bool handle(const SceneCommand& command) override;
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

    // ---- the desktop ----
    // Re-syncs every drift with `frame`'s windows, dock and ground; false while the overlay's own
    // frame is unknown.
    bool sync(const SceneFrame& frame);
    // The next follow() re-syncs whatever changed.
    void resyncSoon() { trackerGen_ = -1; }
    // A sync is owed (the last one could not complete, or the overview just ended).
    bool syncPending() const { return needSync_; }
    void setSyncPending(bool pending) { needSync_ = pending; }
    long long syncedGeneration() const { return trackerGen_; }
    // Lays the snow of `seconds` of absence on the drifts at once.
    void layAway(const SceneFrame& frame, double seconds);

    // ---- DriftSnow ----
    const std::vector<SurfacePtr>& list() const override { return surfaceList_; }
    SurfacePtr find(DriftKey key) const override;
    const std::vector<QRectF>& windowRects() const override { return sync_.windowRects(); }
    std::optional<QRectF> dockRect() const override { return sync_.dockRect(); }

    // ---- the drifts ----
    std::size_t count() const { return surfaces_.size(); }
    // Registers `s` under its key (in the map, the list and beneath the root node); replaces one
    // registered under the same key.
    void add(const SurfacePtr& s);
    // Takes the drift under `key` out (its node leaves the tree, unless `keepNode`).
    void remove(DriftKey key, bool keepNode = false);
    const DriftSync& syncer() const { return sync_; }
    DriftCache& cache() { return cache_; }
    const DriftCache& cache() const { return cache_; }

    // ---- snow thrown about ----
    // Throws `fraction` of each column's snow into the air as lumps and powder.
    void shake(const SceneFrame& frame, Surface& s, float fraction, double vx, double vy);
    // Lets all visible snow of `s` fall as lumps; the heights stay.
    void dropSnow(const Surface& s);
    // One falling lump at `p` with the snow `mass`, and sometimes a puff beside it.
    void fallLump(QPointF p, float mass);
    // Throws the balls resting on `s` off with `velocity`.
    void throwBalls(const Surface& s, Vec2 velocity) { balls_.throwOff(s, velocity); }
    DriftBalls& balls() { return balls_; }
    LooseSnow& looseSnow() { return snow_; }
    void postLesson(const QString& id) const { context_.lesson(id); }
    RandomSource& random() const { return context_.random; }
    const SceneSwitches& switches() const { return context_.switches; }

    // ---- what went away ----
    void cacheHeights(DriftKey key, const Surface& s);
    // Stores the balls on `s` (and the balls stacked on them) away under `key`; unpark brings them
    // back at the same offsets from the drift `s`.
    void park(const Surface& s, DriftKey key);
    void unpark(DriftKey key, const Surface& s);
    // Watches the window of `drift`, which went away at `now`: back, staying away, or closed.
    void watchVanished(SurfacePtr drift, double now);
    std::size_t vanishedCount() const { return vanished_.size(); }
    void checkVanished(double now);
    // Forgets what is stored for windows that no longer exist.
    void pruneStored(double now);
    // One read of the client list.
    ClientList clients() const { return clients_(); }

private:
    bool resyncDue(const SceneFrame& frame) const;
    void shakeYanked(const SceneFrame& frame);
    bool prefill(int windowNumber);
    bool flurry(int windowNumber, int count, double top);
    void clearAll();

    SceneContext context_;
    LooseSnow& snow_;
    DriftBalls& balls_;
    std::function<ClientList()> clients_;
    DriftSync sync_;

    std::map<DriftKey, SurfacePtr> surfaces_;
    std::vector<SurfacePtr> surfaceList_; // the same drifts, in the map's order
    DriftCache cache_;                    // drifts (heights and balls) of windows and docks that went away
    struct Vanished {
        SurfacePtr drift; // the window's key is the drift's
        double since;
    };
    std::vector<Vanished> vanished_;
    double vanishedCheck_ = 0;
    double storedCheck_ = 0; // when the stored windows were last checked for existence

    // What the last sync followed; a change of any of them re-syncs.
    long long trackerGen_ = -1; // -1 forces a sync
    bool needSync_ = false;
    std::optional<QRectF> lastDock_;
    bool lastOnWindows_ = true;
    bool lastHidden_ = false;
    bool overview_ = false;
};

} // namespace flurrin
