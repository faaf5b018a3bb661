/*
 * Hosts one display's snow. Each frame, frameUpdate advances a clamped step, measures time the
 * frames stopped, refreshes the desktop and the workspace watch, and follows the overview. It then
 * gathers one SceneFrame and runs every feature's follow pass before any step pass, laying absence
 * snow between the two passes. Features live in orders held by the internals: the frame order
 * serves frames, pointer events, commands and scores; the clear order serves ClearAll; the debug
 * order serves diagnostics. After stepping, the scene reports pointer interest and picks a frame
 * rate, or holds 30 fps while idle in garland-only mode.
 */
#include "scene/SnowScene.h"

#include "foundation/Clock.h"
#include "foundation/LiveWeather.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/PointerSource.h"
#include "scene/SnowSceneInternals.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace flurrin {
namespace {

QString yesNo(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SnowScene::SnowScene(const QRectF& screenFrame, const QRectF& visibleFrame, Services services)
    : Scene(screenFrame.size())
    , screenFrame_(screenFrame)
    , services_(std::move(services))
    , menuBottom_(visibleFrame.y() + visibleFrame.height() - screenFrame.y()) {
    setAnchorPoint({0, 0});
    setBackgroundColor(Qt::transparent);
    wireFeatures();
}

SnowScene::~SnowScene() = default;

bool SnowScene::interactive() const {
    return in_->interactive;
}

bool SnowScene::spaceCheckDue() const {
    return in_->space.spaceCheckDue;
}

void SnowScene::setSpaceCheckDue(bool due) {
    in_->space.spaceCheckDue = due;
}

std::optional<int> SnowScene::mySpace() const {
    return in_->space.mySpace;
}

bool SnowScene::desktopHidden() const {
    return in_->space.desktopHidden;
}

bool SnowScene::inOverview() const {
    return in_->space.inOverview;
}

void SnowScene::updateVisibleFrame(const QRectF& visibleFrame) {
    const double bottom = visibleFrame.y() + visibleFrame.height() - screenFrame_.y();
    // Changes of 0.5 pt or less are ignored. A larger change stores the new height and asks the
    // drifts to resync.
    if (std::abs(bottom - menuBottom_) > 0.5) {
        menuBottom_ = bottom;
        in_->drifts.resyncSoon();
    }
}

void SnowScene::setGarlandOnly(bool on) {
    if (on == garlandOnly_) return;
    garlandOnly_ = on;
    // The idle timer restarts on every switch, so the 0.8 s before idling counts from this change.
    in_->garlandOnlyT = 0;
    for (SceneFeature* f : in_->frameOrder)
        f->setGarlandOnly(on);
    // Entering the mode drops pointer interest at once. Leaving it restores nothing here;
    // reportInterest raises interest on a later non-idle frame if a feature wants the pointer.
    if (on && in_->interactive) {
        in_->interactive = false;
        if (onInteractive) onInteractive(false);
    }
}

void SnowScene::willSleep() {
    asleep_ = true;
    for (SceneFeature* f : in_->frameOrder)
        f->willSleep();
}

bool SnowScene::send(const SceneCommand& command) {
    // ClearAll is not offered one feature at a time: every feature in the clear order clears, and
    // the answer is true.
    if (std::holds_alternative<command::ClearAll>(command)) {
        for (SceneFeature* f : in_->clearOrder)
            f->clearAll();
        return true;
    }
    // any_of stops at the first feature that reports it carried the command out, so later features
    // in the frame order never see it.
    return std::ranges::any_of(in_->frameOrder, [&](SceneFeature* f) { return f->handle(command); });
}

float SnowScene::contentScore() const {
    float score = 0;
    for (const SceneFeature* f : in_->frameOrder)
        score += f->contentScore();
    return score;
}

// ---- pointer ----

void SnowScene::mouseDown(const PointerEvent& e) {
    deliver(SceneFeature::PointerPhase::down, e);
}

void SnowScene::rightMouseDown(const PointerEvent& e) {
    deliver(SceneFeature::PointerPhase::rightDown, e);
}

void SnowScene::mouseDragged(const PointerEvent& e) {
    deliver(SceneFeature::PointerPhase::dragged, e);
}

void SnowScene::mouseUp(const PointerEvent& e) {
    deliver(SceneFeature::PointerPhase::up, e);
}

void SnowScene::deliver(SceneFeature::PointerPhase phase, const PointerEvent& e) {
    // The first feature that takes the event ends delivery, so earlier features in the frame order
    // have priority.
    for (SceneFeature* f : in_->frameOrder)
        if (f->pointer(phase, e)) return;
}

// ---- frame loop ----

void SnowScene::frameUpdate(double currentTime) {
    Internals& in = *in_;
    const double frameStart = services_.clock.media();
    const SceneSwitches& switches = services_.switches;
    // A gap over 45 ms is logged only with frame logging on, after the first frame, and while the
    // view is not paused. With no view attached, viewPaused reads true, so no gap is logged.
    if (switches.frameLog && in.lastTime > 0 && currentTime - in.lastTime > 0.045 && !viewPaused()) {
        flog(QStringLiteral("frame gap #%1 %2 ms")
                 .arg(windowNumber())
                 .arg(static_cast<long long>((currentTime - in.lastTime) * 1000)));
    }
    // frameStep runs before gather because it advances in.t, which the frame's scene clock and the
    // wind both read.
    const double dt = frameStep(currentTime);
    const double now = services_.clock.media();
    measureAbsence(now);

    // The refresh comes before the workspace check and gather, so both read this frame's windows
    // and own frame.
    services_.desktop->refresh(now);
    in.space.check(now, windowNumber(), services_.desktop->ownFrame(windowNumber()), screenFrame_,
                   *services_.desktop);
    followOverview(now);

    // After 0.8 s in the garland-only mode, only the features that keep running in it run.
    const bool idle = garlandOnly_ && (in.garlandOnlyT += dt) > 0.8;
    // Idle frames skip the performance window, so their deliberately low rate never reaches the
    // performance scale.
    if (!idle) measurePerformance(now);

    const SceneFrame frame = gather(now, dt);
    const auto runs = [&](const SceneFeature* f) { return !idle || f->runsInGarlandOnly(); };
    // Every feature follows this frame before any feature steps.
    for (SceneFeature* f : in.frameOrder)
        if (runs(f)) f->follow(frame);
    // measureAbsence waits for this flag before taking the test absence, so the test absence is
    // taken on the second frame at the earliest.
    in.started = true;
    // Absence snow is laid after the follow pass and before any step.
    layAwaySnow(frame);
    for (SceneFeature* f : in.frameOrder)
        if (runs(f)) f->step(frame);

    if (switches.debug) runTestCall(frame);

    // Idle frames hold 30 fps and skip the interest report, the rate choice and the diagnostics.
    if (idle) {
        askFPS(30);
    } else {
        reportInterest();
        chooseFrameRate();
        if (switches.debug) writeDiagnostics(now);
    }
    endFrame(frameStart);
}

SceneFrame SnowScene::gather(double now, double dt) const {
    const Internals& in = *in_;
    SceneDesktop& desktop = *services_.desktop;
    SceneFrame f;
    f.now = now;
    f.dt = dt;
    f.t = in.t;
    f.wall = services_.clock.wall();
    f.size = size();
    f.screenFrame = screenFrame_;
    f.menuBottom = menuBottom_;

    // Example: with real weather on and a live reading that shows no snow outside, load is 0.3.
    // With a performance scale of 0.8, the weather is made at 0.24. Without real weather, or
    // without a live reading, load stays 1.
    double load = 1;
    if (services_.settings.realWeather()) {
        const LiveWeather* live = services_.settings.liveWeather();
        // Real weather without snow outside shows a little of the mode.
        if (live && live->weather()) load = live->snowOutside() ? 1 : 0.3;
    }
    const Weather weather = services_.settings.effectiveWeather();
    f.weather = WeatherParams::make(weather, load * in.perf.scale());
    // in.t here already includes this frame's step.
    f.wind = windVX(weather, services_.settings.effectiveWind(), in.t);
    f.snowfall = services_.settings.snowfall();
    f.onWindows = services_.settings.onWindows();

    f.windows = desktop.windows();
    f.dock = desktop.dock(now);
    f.dockAutohide = desktop.dockAutohide();
    f.windowNumber = windowNumber();
    f.ownFrame = desktop.ownFrame(f.windowNumber);
    f.space = in.space.mySpace;
    f.desktopGeneration = desktop.generation();
    f.windowsMoving = desktop.windowsMoving(now);
    f.accessibilityTrusted = desktop.accessibilityTrusted();
    // The lambdas capture the desktop's shared pointer rather than this, and each Lazy asks the
    // desktop at most once per frame.
    f.primaryButtonDown = Lazy<bool>([desktop = services_.desktop] {
        return (desktop->pressedMouseButtons() & MouseButton::primary) != 0;
    });
    f.input = Lazy<SceneFrame::Input>([desktop = services_.desktop] {
        return SceneFrame::Input{desktop->mouseLocation(), desktop->pressedMouseButtons(),
                                 desktop->modifierFlags()};
    });

    f.overview = in.space.inOverview;
    f.desktopHidden = in.space.desktopHidden;
    f.garlandOnly = garlandOnly_;
    f.mainDisplay = isMainDisplay();
    f.asleep = asleep_;
    return f;
}

double SnowScene::frameStep(double currentTime) {
    Internals& in = *in_;
    // The first frame (lastTime 0) takes a nominal 1/60 s. Example: frames at 10.0 s and 10.2 s
    // give 0.2, which is clamped to 0.05, so in.t gains only 0.05.
    double dt = in.lastTime == 0 ? 1.0 / 60 : currentTime - in.lastTime;
    in.lastTime = currentTime;
    // A long gap is the absence measure's business; nothing moves further than 50 ms worth.
    dt = std::clamp(dt, 0.001, 0.05);
    in.t += dt;
    return dt;
}

void SnowScene::measureAbsence(double now) {
    Internals& in = *in_;
    const double wall = services_.clock.wall();
    const double quiet = services_.quietSeconds();
    if (in.lastWall > 0) {
        // Frames stopped (the overlay slept, the machine slept); time the snow was paused by hand
        // does not count.
        const double gap = (wall - in.lastWall) - (quiet - in.lastQuiet);
        if (gap > 2 && gap < 2'592'000) {
            in.awaySeconds += gap;
            in.backSince = now;
        }
    }
    TestAbsence* testAway = services_.switches.testAway.get();
    // The test absence is taken only once features have run, off full-screen workspaces, and once
    // the workspace is known. take() zeroes the shared value, so only the first qualifying scene
    // gets it. The extra 1.5 s plus layAwaySnow's 0.3 s wait delays laying by more than 1.8 s.
    if (testAway && testAway->seconds() > 0 && in.started && !in.space.desktopHidden && in.space.mySpace) {
        in.awaySeconds += testAway->take();
        in.backSince = now + 1.5;
    }
    // Both readings are kept every frame, so the next gap counts only from this frame; the first
    // frame just records them.
    in.lastWall = wall;
    in.lastQuiet = quiet;
}

void SnowScene::followOverview(double now) {
    const SceneDesktop::Overview ov = services_.desktop->overview();
    const std::optional<bool> entered = in_->space.followOverview(now, ov.showing, ov.ended);
    // Features hear only a transition reported by the workspace watch; none means no change this
    // frame.
    if (!entered) return;
    for (SceneFeature* f : in_->frameOrder)
        f->setOverview(*entered);
}

void SnowScene::measurePerformance(double now) {
    Internals& in = *in_;
    const PerfWindow::Result perf = in.perf.frame(now, currentFPS_, in.space.inOverview);
    if (perf.change == PerfWindow::Change::none) return;
    QString line = QStringLiteral("snow x%1: %2 fps of %3")
                       .arg(in.perf.scale(), 0, 'f', 2)
                       .arg(static_cast<long long>(perf.fps))
                       .arg(perf.target);
    // A lowered scale adds the flake and surface counts; any other change is logged as reached "
    // again".
    line += perf.change == PerfWindow::Change::lowered ? QStringLiteral(", %1 flakes, %2 surfaces")
                                                             .arg(in.flakes.all().size())
                                                             .arg(in.drifts.list().size())
                                                       : QStringLiteral(" again");
    perfLog(line);
}

void SnowScene::layAwaySnow(const SceneFrame& frame) {
    Internals& in = *in_;
    // Laying waits until more than 0.3 s after backSince, outside the overview, with no drift sync
    // pending. Until then awaySeconds keeps accumulating, so a blocked absence is laid whole on a
    // later frame.
    if (in.awaySeconds <= 0 || frame.now - in.backSince <= 0.3 || frame.overview || in.drifts.syncPending())
        return;
    const double away = in.awaySeconds;
    in.awaySeconds = 0; // an absence is laid once
    in.drifts.layAway(frame, away);
}

// VELTA_TEST_SANTA: once, 2.5 s into the main display's scene, the birds, a fireworks show, or Santa
// (unless he is in the air) with a shooting star.
void SnowScene::runTestCall(const SceneFrame& frame) {
    Internals& in = *in_;
    const SceneSwitches::TestCall call = services_.switches.testCall;
    // frame.t is the clamped scene clock, so when frames arrive 100 ms apart the call comes after
    // about 5 s of wall time.
    if (call == SceneSwitches::TestCall::none || in.testCalled || !frame.mainDisplay || frame.t <= 2.5)
        return;
    // The flag is set before sending, so the call fires once even if no feature carries it out.
    in.testCalled = true;
    switch (call) {
    case SceneSwitches::TestCall::birds:
        send(command::CallBirds{});
        break;
    case SceneSwitches::TestCall::fireworks:
        send(command::FireworksNow{});
        break;
    case SceneSwitches::TestCall::santa:
        send(command::CallSanta{.replace = false});
        send(command::ShootingStar{});
        break;
    case SceneSwitches::TestCall::none:
        break;
    }
}

bool SnowScene::busy(double now) const {
    const Internals& in = *in_;
    // The scene counts as busy while it takes the pointer, while windows move, or while any
    // feature is busy; chooseFPS reads this.
    return in.interactive || services_.desktop->windowsMoving(now) ||
           std::ranges::any_of(in.frameOrder, [](const SceneFeature* f) { return f->busy(); });
}

void SnowScene::reportInterest() {
    Internals& in = *in_;
    const bool want =
        std::ranges::any_of(in.frameOrder, [](const SceneFeature* f) { return f->wantsPointer(); });
    // Only a change reaches onInteractive.
    if (want == in.interactive) return;
    in.interactive = want;
    if (onInteractive) onInteractive(want);
}

void SnowScene::chooseFrameRate() {
    const int fps =
        chooseFPS(services_.settings.fpsMode(), busy(services_.clock.media()), services_.settings.snowfall());
    // Only a rate change is logged, and only with frame logging on.
    if (fps != currentFPS_ && services_.switches.frameLog)
        flog(QStringLiteral("fps %1 -> %2").arg(currentFPS_).arg(fps));
    askFPS(fps);
}

void SnowScene::askFPS(int fps) {
    // Repeating the current rate does nothing, so setPreferredFramesPerSecond and onFPS run only
    // on change.
    if (fps == currentFPS_) return;
    currentFPS_ = fps;
    setPreferredFramesPerSecond(fps);
    if (onFPS) onFPS(fps);
}

void SnowScene::endFrame(double frameStart) {
    const double took = services_.clock.media() - frameStart;
    // Updates taking over 8 ms of media time are logged with the flake count.
    if (services_.switches.frameLog && took > 0.008) {
        flog(QStringLiteral("slow update #%1 %2 ms flakes %3")
                 .arg(windowNumber())
                 .arg(static_cast<long long>(took * 1000))
                 .arg(in_->flakes.all().size()));
    }
}

void SnowScene::writeDiagnostics(double now) {
    Internals& in = *in_;
    ++in.dbgFrames;
    // Frames are counted on every non-idle debug frame, and output is written once more than 2 s
    // have passed. Example: 130 frames over 2.1 s print fps 61.
    if (now - in.dbgStart <= 2) return;

    std::vector<SceneFeature::DebugSegment> segments;
    for (const SceneFeature* f : in.debugOrder)
        segments.push_back(f->debugSegment());
    // Joins one part of every segment, skipping empty ones and putting a space before each.
    const auto join = [&](QString SceneFeature::DebugSegment::*part) {
        QString out;
        for (const SceneFeature::DebugSegment& s : segments)
            if (!(s.*part).isEmpty()) out += QLatin1Char(' ') + s.*part;
        return out;
    };

    dlog([&] {
        const std::optional<QRectF> own = services_.desktop->ownFrame(windowNumber());
        const QString ownText = own ? QStringLiteral("%1,%2")
                                          .arg(static_cast<long long>(own->x()))
                                          .arg(static_cast<long long>(own->y()))
                                    : QStringLiteral("off");
        return QStringLiteral("scene #%1 fsSpace %2 own %3 paused %4")
                   .arg(windowNumber())
                   .arg(yesNo(in.space.desktopHidden), ownText, yesNo(viewPaused())) +
               join(&SceneFeature::DebugSegment::state);
    });

    const QString line = QStringLiteral("fps %1 target %2")
                             .arg(static_cast<long long>(in.dbgFrames / (now - in.dbgStart)))
                             .arg(currentFPS_) +
                         join(&SceneFeature::DebugSegment::count) + QStringLiteral(" busy ") +
                         yesNo(busy(now)) + join(&SceneFeature::DebugSegment::place);
    printDiagnostic(line);

    // Counting restarts from this frame for the next window.
    in.dbgFrames = 0;
    in.dbgStart = now;
}

std::uint32_t SnowScene::windowNumber() const {
    return view_.windowNumber ? view_.windowNumber() : 0;
}

bool SnowScene::viewPaused() const {
    return view_.paused ? view_.paused() : true;
}

} // namespace flurrin
