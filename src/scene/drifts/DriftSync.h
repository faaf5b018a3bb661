#pragma once

#include "desktop/ClientList.h"
#include "scene/SceneFrame.h"
#include "scene/drifts/Surface.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace flurrin {

class DriftBalls;
class DriftStore;
class DriftThrower;
class Drifts;
class LooseSnow;
struct SceneContext;

// Turns the window list and the dock of a frame into the drifts: one on the top edge of each visible
// window, one on the dock and one along the bottom of the screen. Drifts follow their line as it
// moves (snow, resting flakes and balls ride along), hide where something covers them, lose the snow
// that runs off the screen, throw snow off a window yanked fast, and go away (dropped, stored or after
// a grace time) when their line does. Part of Drifts; main thread only.
class DriftSync {
public:
    // A dock gone for less than this keeps its drift (it slides, or the list flickers).
    static constexpr double dockGrace = 1.6;

    // What the sync works with besides the drift set.
    struct Parts {
        DriftStore& store;     // what went away
        DriftThrower& thrower; // snow thrown off
        DriftBalls& balls;     // the balls resting on the drifts
        LooseSnow& snow;       // snow scraped off
        const SceneContext& context;
    };
    DriftSync(Drifts& drifts, Parts parts)
        : drifts_(drifts)
        , parts_(parts) {}

    // Follows `frame`'s windows (front to back, global coordinates) and dock. False, and nothing
    // changes, while the overlay's own frame is unknown.
    bool sync(const SceneFrame& frame);

    // The windows in scene coordinates as the last sync kept them, front to back.
    const std::vector<QRectF>& windowRects() const { return winRects_; }
    // The dock in scene coordinates as the last sync used it.
    std::optional<QRectF> dockRect() const { return dockRect_; }
    // Since when the dock's drift has had no dock; 0 while it has one.
    double dockMissingSince() const { return dockMissingSince_; }
    // Media time at which a resync is due whatever else changes; 0 none.
    double dueAt() const { return syncDueAt_; }
    void clearDue() { syncDueAt_ = 0; }

private:
    struct Pass; // what one sync works with
    // The windows on the scene, in scene coordinates.
    void takeWindows(Pass& pass);
    bool guessFullScreen(const Pass& pass) const;
    // Where the dock stands for this sync: where it last settled while the panel is off its corner.
    std::optional<QRectF> settleDock(const Pass& pass, bool offCorner, bool fullScreen);
    void placeWindows(Pass& pass);
    void placeDock(Pass& pass, const std::optional<QRectF>& dock, bool offCorner);
    // A dock drift without a dock stays for `dockGrace`.
    void keepDockInGrace(Pass& pass);
    // Removes the drifts this sync did not keep, storing windows away when all of them went at once.
    void removeGone(Pass& pass, bool allWindowsWent);
    // Creates or updates the drift `key` on the line x0...x1 at height y.
    void place(const Pass& pass, DriftKey key, double x0, double x1, double y,
               const std::vector<QRectF>& occluders);
    void restore(Surface& s);
    void moved(const Pass& pass, Surface& s, Vec2 shift, double dt);
    void throwLost(const Surface& s, const std::vector<Surface::Lost>& lost);
    void throwScraped(const Pass& pass, const Surface& s, const std::vector<Surface::Scraped>& scraped);
    void knockSwept(const Surface& s, const std::vector<Surface::Swept>& swept);
    void clearOffScreen(const Pass& pass, Surface& s);
    void remove(Pass& pass, Surface& s, bool storeWindows);

    Drifts& drifts_;
    const Parts parts_;
    std::vector<QRectF> winRects_;
    std::optional<QRectF> dockRect_;
    std::optional<QRectF> settledDock_;
    double dockMissingSince_ = 0;
    double syncDueAt_ = 0;
};

} // namespace flurrin
