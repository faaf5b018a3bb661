#pragma once

#include "desktop/Win.h"
#include "foundation/Settings.h"
#include "foundation/Vec2.h"
#include "scene/balls/Ball.h"
#include "scene/drifts/DriftCache.h"
#include "scene/flakes/Flake.h"
#include "scene/PerfWindow.h"
#include "scene/SpaceWatch.h"
#include "scene/drifts/Surface.h"
#include "scene/WeatherParams.h"
#include "sprite/Scene.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace flurrin {

struct SnowSceneAccess;
class DriftSync;

// The snow scene of one overlay window (one per display, or per display and workspace): flakes,
// drifts over window tops, the dock and the ground, and everything else that lives in the window,
// all driven from one frame step at the rate the scene asks for. Coordinates start at the display's
// bottom-left corner, y up, in points. Main thread only.
class SnowScene : public Scene {
public:
    // The display's frame and visible frame in global coordinates. Nothing else happens until the
    // first frame. The scene reads `settings` every frame.
    SnowScene(const QRectF& screenFrame, const QRectF& visibleFrame, Settings& settings = Settings::shared());
    ~SnowScene() override;

    // What the scene asks of the view that shows it. A missing function reads as "no window"
    // (number 0) and "paused".
    struct View {
        std::function<std::uint32_t()> windowNumber;
        std::function<bool()> paused;
    };
    void setView(View view) { view_ = std::move(view); }

    const QRectF& screenFrame() const { return screenFrame_; }
    // The main display's scene is the one whose frame origin is (0, 0).
    bool isMainDisplay() const { return screenFrame_.x() == 0 && screenFrame_.y() == 0; }
    // Height of the menu bar's bottom edge above the display's bottom.
    double menuBottom() const { return menuBottom_; }
    // A visible frame whose top moved by more than 0.5 pt re-syncs every drift at the next frame.
    void updateVisibleFrame(const QRectF& visibleFrame);

    // Called only on changes: whether the scene wants pointer events, and the frame rate it wants.
    std::function<void(bool)> onInteractive;
    std::function<void(int)> onFPS;
    bool interactive() const { return interactive_; }
    int currentFPS() const { return currentFPS_; }

    // The garland-only mode used while the snow is paused: everything but the garland fades out,
    // and after 0.8 s frames only run the festive step at 30 frames per second. Leaving it fades
    // back what it faded and lets all flakes fall afresh.
    bool garlandOnly() const { return garlandOnly_; }
    void setGarlandOnly(bool on);

    // Sleep: the shell calls willSleep() right before it stops the view and clears asleep when it
    // wakes it.
    bool asleep() const { return asleep_; }
    void setAsleep(bool on) { asleep_ = on; }
    void willSleep();

    // Set by the shell when the active workspace changed: the scene re-checks its own at once.
    bool spaceCheckDue() const { return space_.spaceCheckDue; }
    void setSpaceCheckDue(bool due) { space_.spaceCheckDue = due; }
    // The workspace of the overlay window as last read; whether it shows a full-screen application;
    // whether the workspace overview shows (or ended less than 0.35 s ago).
    std::optional<int> mySpace() const { return space_.mySpace; }
    bool desktopHidden() const { return space_.desktopHidden; }
    bool inOverview() const { return space_.inOverview; }

    // The shell's shovel: every drift of this scene is emptied, its snow flies off as a show, and the
    // drifts remembered for windows that went away are forgotten. Flakes in the air keep falling.
    void clearAll();

    // The welcome guide's lessons: a ready drift, or a burst of flakes falling on to it, on window
    // `windowNumber`. False, and nothing changes, when this scene holds no drift for that window.
    bool prefill(int windowNumber);
    bool flurry(int windowNumber, int count = 260);
    // How much snow and how many balls the scene holds; the shell keeps the richer of two duplicate
    // overlays.
    float contentScore() const;

    // Class-wide developer flags (VELTA_DEBUG, VELTA_FRAMES).
    static bool debug();
    static bool frameLog();

protected:
    void frameUpdate(double currentTime) override;

private:
    // Tests and benchmarks look inside through SnowSceneAccess (tests/scene).
    friend struct SnowSceneAccess;
    friend class DriftSync;

    // ---- frame loop ----
    double frameStep(double currentTime);
    void measureAbsence(double now);
    bool resyncDue(double now, std::optional<QRectF> dock, bool onWindows) const;
    void followOverview(double now);
    void prefillAir();
    void spawn(double dt);
    void shakeYanked(double now);
    void hideBalls();
    void stepSurfaces(double now);
    void chooseFrameRate();
    bool busy(double now) const;
    void writeDiagnostics(double now);
    std::uint32_t windowNumber() const;
    bool viewPaused() const;
    // The overlay window's frame as the window tracker last saw it; none while it is unknown.
    std::optional<QRectF> ownFrame() const;
    void askFPS(int fps);
    void endFrame(double frameStart);

    // ---- weather ----
    WeatherParams weatherParams() const;
    double windVX() const;

    // ---- flakes ----
    SpriteNodePtr takeSprite();
    void newFlake(std::optional<double> y);
    void makeCrystal(Flake& f, double size);
    bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand);
    void removeFlake(std::size_t i);
    void stepFlakes(double dt);
    int fallingFlakes() const { return static_cast<int>(flakes_.size()) - chunkCount_ - powderCount_; }

    // ---- drifts ----
    struct Landing {
        SurfacePtr surface;
        int col;
        double top;
    };
    // The drift on which a body falling at x from y0 to y1 comes down. Most of what would land on a
    // back window's drift above a front window's drift passes it; with `passBack` the search reports
    // where that snow lands instead (the front drift) rather than nothing.
    std::optional<Landing> findLanding(double x, double y0, double y1, bool roofs,
                                       bool passBack = false) const;
    // Re-syncs every drift with the windows, the dock and the ground; false while the overlay's own
    // frame is unknown.
    bool syncSurfaces(double now);
    bool syncSurfaces(double now, const std::vector<Win>& windows);
    // Lays the snow of an absence on the drifts at once, when the scene is back and synced.
    void layAwaySnow(double now);
    // Throws `fraction` of each column's snow into the air as lumps and powder.
    void shake(Surface& s, float fraction, double vx, double vy);
    // Lets all visible snow of `s` fall as lumps; the heights stay.
    void dropSnow(const Surface& s);
    // One falling lump at `p` with the snow `mass`, and sometimes a puff beside it.
    void fallLump(QPointF p, float mass);
    void cacheHeights(const QString& key, const Surface& s);
    void discardBalls(const std::vector<BallPtr>& balls);
    // Stores the balls on `s` (and the balls stacked on them) away under `key`; unpark brings them
    // back at the same offsets from the drift `s`.
    void park(const Surface& s, const QString& key);
    void unpark(const QString& key, const Surface& s);
    // Watches windows whose drift went away: back, staying away, or closed.
    void checkVanished(double now);
    // Forgets what is stored for windows that no longer exist.
    void pruneStored(double now);
    static bool windowExists(std::uint32_t windowNumber);

    // ---- balls ----
    std::vector<BallPtr> ballsResting(const Surface& s) const;
    void carry(Ball& ball, Vec2 offset, int depth);
    void knockStack(Ball& ball, Vec2 velocity, int depth);
    // Every ball resting on `s` and not held flies off with `velocity`.
    void throwBalls(const Surface& s, Vec2 velocity);
    // True when `s` is still the drift registered under its key and still in the scene.
    bool registered(const Surface& s) const;

    // Shell interface and frame control
    const QRectF screenFrame_;
    Settings& settings_;
    double menuBottom_ = 0;
    View view_;
    bool interactive_ = false;
    int currentFPS_ = 60;
    bool garlandOnly_ = false;
    double garlandOnlyT_ = 0;
    // Nodes the garland-only mode hid by fading; only these come back when it ends.
    std::vector<std::weak_ptr<Node>> gonlyFaded_;
    bool asleep_ = false;

    // Clocks and absence
    double lastTime_ = 0;
    double t_ = 0; // scene clock: the sum of the clamped frame steps
    double lastWall_ = 0;
    double lastQuiet_ = 0;
    double awaySeconds_ = 0; // absence not yet laid as catch-up snow
    double backSince_ = 0;   // media time at which the last absence ended
    bool started_ = false;

    // Flakes
    std::vector<Flake> flakes_;
    std::vector<SpriteNodePtr> pool_; // hidden sprites of removed flakes, still children of the scene
    int chunkCount_ = 0;
    int powderCount_ = 0;
    std::vector<int> softBins_;
    double xSeq_ = 0;
    double spawnAcc_ = 0;

    // Drifts
    std::map<QString, SurfacePtr> surfaces_;
    std::vector<SurfacePtr> surfaceList_; // the same drifts, in the map's order
    DriftCache cache_;                    // drifts (heights and balls) of windows and docks that went away
    std::vector<QRectF> winRects_;
    std::optional<QRectF> dockRect_;
    std::optional<QRectF> settledDock_;
    double dockMissingSince_ = 0;
    struct Vanished {
        QString key;
        std::uint32_t windowNumber;
        SurfacePtr drift;
        double since;
    };
    std::vector<Vanished> vanished_;
    double vanishedCheck_ = 0;
    double storedCheck_ = 0;    // when the stored windows were last checked for existence
    double syncDueAt_ = 0;      // media time at which a resync is due whatever else changed; 0 none
    long long trackerGen_ = -1; // -1 forces a sync
    bool needSync_ = false;
    std::optional<QRectF> lastDock_;
    bool lastOnWindows_ = true;

    // Performance
    PerfWindow perf_;

    // Workspaces and the overview
    SpaceWatch space_;
    struct Overview {
        bool showing = false;
        double ended = 0; // media time the overview ended; 0 never
    };
    // Where the overview state comes from: the window tracker (tests set a fake).
    std::function<Overview()> overview_;

    // Balls
    std::vector<BallPtr> balls_;
    std::weak_ptr<Ball> dragBall_;

    // Pointer
    QPointF mouse_{-100000, -100000};
    Vec2 mouseVel_;

    // Developer switches
    int dbgFrames_ = 0;
    double dbgStart_ = 0;
};

} // namespace flurrin
