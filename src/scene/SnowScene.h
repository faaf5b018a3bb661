#pragma once

#include "foundation/Badge.h"
#include "scene/SceneCommand.h"
#include "scene/SceneDesktop.h"
#include "scene/SceneFeature.h"
#include "scene/SceneFrame.h"
#include "scene/SceneSwitches.h"
#include "sprite/Scene.h"

#include <QCursor>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace flurrin {

class Clock;
class FlightPlan;
class RandomSource;
class Settings;
struct SnowSceneAccess;

// The snow scene of one overlay window (one per display, or per display and workspace). The scene is
// a host: each frame it gathers one SceneFrame (clocks, weather, the desktop, the modes) and runs its
// features (flakes, drifts, balls, ...) in the frame loop's order; everything that shows lives in a
// feature (scene/SceneFeature.h). Coordinates start at the display's bottom-left corner, y up, in
// points. Main thread only.
class SnowScene : public Scene {
public:
    // Everything the scene reads of the process and the desktop. The application builds one for
    // every scene it makes (app/AppScenes.h); tests build theirs on fakes.
    struct Services {
        Settings& settings; // read every frame
        std::shared_ptr<SceneDesktop> desktop;
        const Clock& clock;
        // One-off choices; the per-frame motion uses the shared fast generator (frand, rnd).
        RandomSource& random;
        // Announces a lesson the welcome guide ticks off.
        std::function<void(const QString&)> lesson;
        // Seconds the snow has been paused by hand so far (left out of an absence).
        std::function<double()> quietSeconds;
        // The Santa flights every scene of the process shares.
        FlightPlan& santaFlights;
        SceneSwitches switches;
    };

    // The display's frame and visible frame in global coordinates. Nothing else happens until the
    // first frame.
    SnowScene(const QRectF& screenFrame, const QRectF& visibleFrame, Services services);
    ~SnowScene() override;

    // What the scene asks of the view that shows it. A missing function reads as "no window"
    // (number 0) and "paused".
    struct View {
        std::function<std::uint32_t()> windowNumber;
        std::function<bool()> paused;
        // Shows `cursor` over the view; missing: no cursor is set.
        std::function<void(const QCursor&)> setCursor;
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
    bool interactive() const;
    int currentFPS() const { return currentFPS_; }

    // The garland-only mode used while the snow is paused: every feature but the garland fades out,
    // and after 0.8 s frames only run the features that keep running in it, at 30 frames per second.
    // Leaving it fades back what it faded and lets all flakes fall afresh.
    bool garlandOnly() const { return garlandOnly_; }
    void setGarlandOnly(bool on);

    // Sleep: the shell calls willSleep() right before it stops the view and clears asleep when it
    // wakes it.
    bool asleep() const { return asleep_; }
    void setAsleep(bool on) { asleep_ = on; }
    void willSleep();

    // Set by the shell when the active workspace changed: the scene re-checks its own at once.
    bool spaceCheckDue() const;
    void setSpaceCheckDue(bool due);
    // The workspace of the overlay window as last read; whether it shows a full-screen application;
    // whether the workspace overview shows (or ended less than 0.35 s ago).
    std::optional<int> mySpace() const;
    bool desktopHidden() const;
    bool inOverview() const;

    // Hands `command` to the features in order until one carries it out; false when none did (a
    // lesson for a window this scene holds no drift for). ClearAll goes to every feature in the clear
    // order.
    bool send(const SceneCommand& command);
    // How much snow and how many balls the scene holds; the shell keeps the richer of two duplicate
    // overlays.
    float contentScore() const;

    // The host's own state and its features (scene/SnowSceneInternals.h); tests and benchmarks look
    // inside through SnowSceneAccess (tests/scene).
    struct Internals;
    Internals& internals(Badge<SnowSceneAccess>) { return *in_; }
    SceneFrame frameAt(Badge<SnowSceneAccess>, double now, double dt) const { return gather(now, dt); }
    void layAwaySnow(Badge<SnowSceneAccess>, double now) { layAwaySnow(gather(now, 1.0 / 60)); }

protected:
    void frameUpdate(double currentTime) override;
    void mouseDown(const PointerEvent& e) override;
    void rightMouseDown(const PointerEvent& e) override;
    void mouseDragged(const PointerEvent& e) override;
    void mouseUp(const PointerEvent& e) override;

private:
    // The features, made and wired in SnowSceneWiring.cpp.
    void wireFeatures();
    // The frame record of a frame at media time `now` with step `dt`.
    SceneFrame gather(double now, double dt) const;

    // ---- frame loop ----
    double frameStep(double currentTime);
    void measureAbsence(double now);
    void followOverview(double now);
    void measurePerformance(double now);
    void layAwaySnow(const SceneFrame& frame);
    void chooseFrameRate();
    bool busy(double now) const;
    void writeDiagnostics(double now);
    std::uint32_t windowNumber() const;
    bool viewPaused() const;
    void askFPS(int fps);
    void reportInterest();
    void endFrame(double frameStart);
    void deliver(SceneFeature::PointerPhase phase, const PointerEvent& e);
    void runTestCall(const SceneFrame& frame);

    const QRectF screenFrame_;
    Services services_;
    double menuBottom_ = 0;
    View view_;
    int currentFPS_ = 60;
    bool garlandOnly_ = false;
    bool asleep_ = false;
    std::unique_ptr<Internals> in_;
};

} // namespace flurrin
