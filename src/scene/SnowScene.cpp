#include "scene/SnowScene.h"

#include "desktop/Desktop.h"
#include "desktop/DockInfo.h"
#include "desktop/WindowTracker.h"
#include "foundation/Clock.h"
#include "foundation/LiveWeather.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/drifts/DriftSync.h"
#include "scene/SceneSwitches.h"
#include "scene/SnowQuiet.h"
#include "scene/art/Tex.h"
#include "sprite/Action.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace flurrin {
namespace {

constexpr double farAway = -100000;
constexpr int chunkLimit = 600;
constexpr int powderLimit = 149; // powder is added while at most this many are in the air
constexpr double storedCheckPeriod = 1.0;
const QString gonlyKey = QStringLiteral("gonly");
const QString overviewKey = QStringLiteral("ov");

double fract(double u) {
    return u - std::floor(u);
}

// QRectF's own == is fuzzy; the drift resync wants any change.
bool sameRect(const std::optional<QRectF>& a, const std::optional<QRectF>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x() == b->x() && a->y() == b->y() && a->width() == b->width() && a->height() == b->height();
}

QString yesNo(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SnowScene::SnowScene(const QRectF& screenFrame, const QRectF& visibleFrame, Settings& settings)
    : Scene(screenFrame.size())
    , screenFrame_(screenFrame)
    , settings_(settings)
    , menuBottom_(visibleFrame.y() + visibleFrame.height() - screenFrame.y())
    , overview_([] {
        const WindowTracker& tracker = WindowTracker::shared();
        return Overview{tracker.overview(), tracker.overviewEnded()};
    }) {
    setAnchorPoint({0, 0});
    setBackgroundColor(Qt::transparent);
}

SnowScene::~SnowScene() = default;

bool SnowScene::debug() {
    return SceneSwitches::debug();
}

bool SnowScene::frameLog() {
    return SceneSwitches::frameLog();
}

void SnowScene::updateVisibleFrame(const QRectF& visibleFrame) {
    const double bottom = visibleFrame.y() + visibleFrame.height() - screenFrame_.y();
    if (std::abs(bottom - menuBottom_) > 0.5) {
        menuBottom_ = bottom;
        trackerGen_ = -1;
    }
}

void SnowScene::setGarlandOnly(bool on) {
    if (on == garlandOnly_) return;
    garlandOnly_ = on;
    garlandOnlyT_ = 0;
    if (on) {
        // Only what shows now is faded, and only that comes back: pooled flake sprites and parked
        // balls stay hidden. The garland, once it hangs in the scene, is left out of the fade.
        gonlyFaded_.clear();
        for (const NodePtr& child : children()) {
            if (child->isHidden()) continue;
            child->run(Action::fadeOut(0.7), gonlyKey);
            gonlyFaded_.push_back(child);
        }
        if (interactive_) {
            interactive_ = false;
            if (onInteractive) onInteractive(false);
        }
        return;
    }
    for (const std::weak_ptr<Node>& weak : gonlyFaded_) {
        const NodePtr node = weak.lock();
        if (!node || node->parent() != this) continue;
        node->run(Action::fadeIn(0.6), gonlyKey);
    }
    gonlyFaded_.clear();
    // The flakes fall afresh.
    while (!flakes_.empty())
        removeFlake(flakes_.size() - 1);
}

void SnowScene::willSleep() {
    asleep_ = true;
}

void SnowScene::clearAll() {
    int budget = 500; // the lumps are only a show; clearing a full screen stays cheap
    for (const SurfacePtr& s : surfaceList_) {
        float acc = 0;
        for (int i = 0; i < s->n; ++i) {
            float& h = s->h[static_cast<std::size_t>(i)];
            const float cap = s->cap[static_cast<std::size_t>(i)];
            if (h > 0.3f && cap > 0.5f) {
                acc += h;
                if (acc > 6 && budget > 0) {
                    --budget;
                    spawnChunk({(i + 0.5) * CW + s->x0, s->y + s->visible(i) * rnd(0.3, 1)},
                               {rnd(-70, 70), rnd(30, 200)}, 0, false, 0);
                    acc = 0;
                }
            }
            h = 0;
        }
        s->touched();
    }
    cache_.clearHeights();
}

// ---- frame loop ----

void SnowScene::frameUpdate(double currentTime) {
    const double frameStart = clock().media();
    if (frameLog() && lastTime_ > 0 && currentTime - lastTime_ > 0.045 && !viewPaused()) {
        flog(QStringLiteral("frame gap #%1 %2 ms")
                 .arg(windowNumber())
                 .arg(static_cast<long long>((currentTime - lastTime_) * 1000)));
    }
    const double dt = frameStep(currentTime);
    const double now = clock().media();
    measureAbsence(now);

    WindowTracker& tracker = WindowTracker::shared();
    tracker.refresh(now);
    const std::optional<QRectF> dock = DockInfo::current(now);
    const bool onWindows = settings_.onWindows();
    const bool wasHidden = space_.desktopHidden;
    space_.check(now, windowNumber(), ownFrame(), screenFrame_);
    followOverview(now);

    if (!space_.inOverview && (resyncDue(now, dock, onWindows) || space_.desktopHidden != wasHidden)) {
        trackerGen_ = static_cast<long long>(tracker.generation());
        lastDock_ = dock;
        lastOnWindows_ = onWindows;
        syncDueAt_ = 0;
        // A sync that cannot complete yet is retried every frame.
        needSync_ = !syncSurfaces(now);
    }

    if (!started_) {
        started_ = true;
        if (settings_.snowfall()) prefillAir();
    }
    layAwaySnow(now);

    if (garlandOnly_) {
        garlandOnlyT_ += dt;
        if (garlandOnlyT_ > 0.8) {
            // Only the festive step runs in these frames.
            askFPS(30);
            endFrame(frameStart);
            return;
        }
    }

    const PerfWindow::Result perf = perf_.frame(now, currentFPS_, space_.inOverview);
    if (perf.change != PerfWindow::Change::none) {
        QString line = QStringLiteral("snow x%1: %2 fps of %3")
                           .arg(perf_.scale(), 0, 'f', 2)
                           .arg(static_cast<long long>(perf.fps))
                           .arg(perf.target);
        line += perf.change == PerfWindow::Change::lowered
                    ? QStringLiteral(", %1 flakes, %2 surfaces").arg(flakes_.size()).arg(surfaceList_.size())
                    : QStringLiteral(" again");
        perfLog(line);
    }
    checkVanished(now);
    pruneStored(now);

    if (!garlandOnly_) spawn(dt);
    // The pointer's sampling, sweep and wind come here.
    shakeYanked(now);
    // The shovel and the key grab come here.
    stepFlakes(dt);
    // The balls' own motion comes here, before they are hidden or shown.
    hideBalls();
    // Santa, shooting stars, birds, the festive calendar and presents come here.
    if (!space_.inOverview) stepSurfaces(now);
    // Decorations and the pointer interest come here.
    chooseFrameRate();

    if (debug()) {
        writeDiagnostics(now);
        // The test hooks (throw, snowmen, Santa) run here.
    }
    endFrame(frameStart);
}

double SnowScene::frameStep(double currentTime) {
    double dt = lastTime_ == 0 ? 1.0 / 60 : currentTime - lastTime_;
    lastTime_ = currentTime;
    // A long gap is the absence measure's business; nothing moves further than 50 ms worth.
    dt = std::clamp(dt, 0.001, 0.05);
    t_ += dt;
    return dt;
}

void SnowScene::measureAbsence(double now) {
    const double wall = clock().wall();
    const double quiet = SnowQuiet::measure();
    if (lastWall_ > 0) {
        // Frames stopped (the overlay slept, the machine slept); time the snow was paused by hand
        // does not count.
        const double gap = (wall - lastWall_) - (quiet - lastQuiet_);
        if (gap > 2 && gap < 2'592'000) {
            awaySeconds_ += gap;
            backSince_ = now;
        }
    }
    const double testAway = SceneSwitches::testAway();
    if (testAway > 0 && started_ && !space_.desktopHidden && space_.mySpace) {
        awaySeconds_ += testAway;
        backSince_ = now + 1.5;
        SceneSwitches::clearTestAway();
    }
    lastWall_ = wall;
    lastQuiet_ = quiet;
}

bool SnowScene::resyncDue(double now, std::optional<QRectF> dock, bool onWindows) const {
    return !started_ || needSync_ || (syncDueAt_ > 0 && now >= syncDueAt_) ||
           static_cast<long long>(WindowTracker::shared().generation()) != trackerGen_ ||
           !sameRect(dock, lastDock_) || onWindows != lastOnWindows_;
}

void SnowScene::prefillAir() {
    const WeatherParams p = weatherParams();
    const double w = size().width(), h = size().height();
    const double fill = std::trunc(w * p.rate / 1000 * h / p.fall * 0.65);
    const int n = static_cast<int>(std::clamp(fill, 0.0, static_cast<double>(p.cap)));
    for (int i = 0; i < n; ++i)
        newFlake(rnd(0, h));
}

void SnowScene::spawn(double dt) {
    if (!settings_.snowfall()) {
        spawnAcc_ = 0;
        return;
    }
    const WeatherParams p = weatherParams();
    spawnAcc_ += p.rate * size().width() / 1000 * dt;
    // Flakes owed beyond the cap are dropped, not kept.
    while (spawnAcc_ >= 1) {
        spawnAcc_ -= 1;
        if (fallingFlakes() < p.cap) newFlake(std::nullopt);
    }
}

void SnowScene::shakeYanked(double now) {
    for (const SurfacePtr& s : surfaceList_) {
        if (s->upVy <= 0) continue;
        if (s->upVy > 700 && now - s->lastMove > 0.06) {
            // The window stopped right after a fast upward yank: the snow flies on.
            const auto fraction = static_cast<float>(std::min((s->upVy - 700) / 2500 + 0.08, 0.45));
            shake(*s, fraction, 0, s->upVy * 0.45);
            if (s->upVy > 900) throwBalls(*s, {rnd(-60, 60), s->upVy * 0.45});
            s->upVy = 0;
        } else if (now - s->lastMove > 0.3) {
            s->upVy = 0; // a slower move is forgotten
        }
    }
}

void SnowScene::stepSurfaces(double now) {
    for (const SurfacePtr& s : surfaceList_) {
        s->settle();
        if (s->spillL > 0.7f) {
            const double r1 = rnd(8, 35), r2 = rnd(-5, 25);
            spawnChunk({s->x0 - 1.5, s->y + 1}, {-r1, r2}, s->spillL, true, 0);
            s->spillL = 0;
        }
        if (s->spillR > 0.7f) {
            const double r1 = rnd(8, 35), r2 = rnd(-5, 25);
            spawnChunk({s->x0 + s->width() + 1.5, s->y + 1}, {r1, r2}, s->spillR, true, 0);
            s->spillR = 0;
        }
        // Drift shapes are redrawn at most ten times a second each.
        if (s->dirty && now - s->lastBuild > 0.1) {
            s->rebuild();
            s->lastBuild = now;
        }
    }
}

bool SnowScene::busy(double now) const {
    return interactive_ || WindowTracker::shared().isMoving(now) || mouseVel_.length() > 250 ||
           chunkCount_ >= 31;
}

void SnowScene::chooseFrameRate() {
    const int fps = chooseFPS(settings_.fpsMode(), busy(clock().media()), settings_.snowfall());
    if (fps != currentFPS_ && frameLog()) flog(QStringLiteral("fps %1 -> %2").arg(currentFPS_).arg(fps));
    askFPS(fps);
}

void SnowScene::askFPS(int fps) {
    if (fps == currentFPS_) return;
    currentFPS_ = fps;
    setPreferredFramesPerSecond(fps);
    if (onFPS) onFPS(fps);
}

void SnowScene::endFrame(double frameStart) {
    const double took = clock().media() - frameStart;
    if (frameLog() && took > 0.008) {
        flog(QStringLiteral("slow update #%1 %2 ms flakes %3")
                 .arg(windowNumber())
                 .arg(static_cast<long long>(took * 1000))
                 .arg(flakes_.size()));
    }
}

void SnowScene::writeDiagnostics(double now) {
    ++dbgFrames_;
    if (now - dbgStart_ <= 2) return;

    dlog([&] {
        const std::optional<QRectF> own = ownFrame();
        const QString ownText = own ? QStringLiteral("%1,%2")
                                          .arg(static_cast<long long>(own->x()))
                                          .arg(static_cast<long long>(own->y()))
                                    : QStringLiteral("off");
        QStringList drifts;
        for (const SurfacePtr& s : surfaceList_) {
            const float mass = std::accumulate(s->h.begin(), s->h.end(), 0.0f);
            drifts << QStringLiteral("%1:%2").arg(s->key).arg(static_cast<long long>(mass));
        }
        drifts.sort();
        // Santa, the balls and the parked balls are reported between "paused" and "mass".
        return QStringLiteral("scene #%1 fsSpace %2 own %3 paused %4 mass [%5]")
            .arg(windowNumber())
            .arg(yesNo(space_.desktopHidden), ownText, yesNo(viewPaused()), drifts.join(QLatin1Char(' ')));
    });

    QString dockText = QStringLiteral("-");
    if (const auto it = surfaces_.find(QStringLiteral("dock")); it != surfaces_.end()) {
        const Surface& d = *it->second;
        const float mass = std::accumulate(d.h.begin(), d.h.end(), 0.0f);
        dockText = QStringLiteral("%1,w%2,y%3,m%4")
                       .arg(static_cast<long long>(d.x0))
                       .arg(static_cast<long long>(d.width()))
                       .arg(static_cast<long long>(d.y))
                       .arg(static_cast<long long>(mass));
    }
    const auto roofs = std::count_if(surfaceList_.begin(), surfaceList_.end(),
                                     [](const SurfacePtr& s) { return s->kind == Surface::Kind::window; });
    const QString line = QStringLiteral("fps %1 target %2 flakes %3 busy %4 dock %5 roofs %6\n")
                             .arg(static_cast<long long>(dbgFrames_ / (now - dbgStart_)))
                             .arg(currentFPS_)
                             .arg(flakes_.size())
                             .arg(yesNo(busy(now)), dockText)
                             .arg(roofs);
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);

    dbgFrames_ = 0;
    dbgStart_ = now;
}

std::uint32_t SnowScene::windowNumber() const {
    return view_.windowNumber ? view_.windowNumber() : 0;
}

bool SnowScene::viewPaused() const {
    return view_.paused ? view_.paused() : true;
}

std::optional<QRectF> SnowScene::ownFrame() const {
    const std::uint32_t number = windowNumber();
    if (number == 0) return std::nullopt;
    const auto& frames = WindowTracker::shared().ownFrames();
    const auto it = frames.find(number);
    if (it == frames.end()) return std::nullopt;
    return it->second;
}

void SnowScene::followOverview(double now) {
    const Overview ov = overview_();
    const std::optional<bool> entered = space_.followOverview(now, ov.showing, ov.ended);
    if (!entered) return;
    // The windows fly around in the overview: the drifts fade out quickly and come back gently.
    const double alpha = *entered ? 0 : 1;
    const double duration = *entered ? 0.12 : 0.25;
    for (const SurfacePtr& s : surfaceList_) {
        s->node->removeAction(overviewKey);
        s->node->run(Action::fadeAlphaTo(alpha, duration), overviewKey);
    }
    // Presents and birds are set to the same alpha at once here.
    // The windows may have ended up anywhere.
    if (!*entered) needSync_ = true;
}

void SnowScene::hideBalls() {
    for (const BallPtr& b : balls_)
        b->node->setHidden(space_.desktopHidden || space_.inOverview);
}

bool SnowScene::syncSurfaces(double now) {
    return syncSurfaces(now, WindowTracker::shared().windows());
}

bool SnowScene::syncSurfaces(double now, const std::vector<Win>& windows) {
    return DriftSync(*this).sync(now, windows);
}

void SnowScene::layAwaySnow(double now) {
    if (awaySeconds_ <= 0 || now - backSince_ <= 0.3 || space_.inOverview || needSync_) return;
    const double away = awaySeconds_;
    awaySeconds_ = 0; // an absence is laid once
    const bool snowfall = settings_.snowfall();
    if (!snowfall || garlandOnly_ || space_.desktopHidden) {
        dlog([&] {
            return QStringLiteral("away %1 s: nothing laid (snowfall %2 garland %3 fullscreen %4)")
                .arg(static_cast<long long>(away))
                .arg(yesNo(snowfall), yesNo(garlandOnly_), yesNo(space_.desktopHidden));
        });
        return;
    }
    const WeatherParams p = weatherParams();
    const auto per = static_cast<float>(p.rate / 1000 * 0.68 * ((p.sizeDepth * 0.66 + p.size) * 0.22 + 0.55) *
                                        p.softMass * CW * away);
    if (per <= 0.05f) return;
    const double phi1 = rnd(0, 6.283);
    const double phi2 = rnd(0, 6.283);
    const double w = size().width(), h = size().height();
    std::vector<const Surface*> fed;
    for (double x = CW / 2; x < w; x += CW) {
        // Snow that passes a back window's drift lands on the front one below rather than nowhere.
        const std::optional<Landing> r = findLanding(x, h + 50, -10, true, true);
        if (!r) continue;
        // Two slow waves make the laid snow undulate along the screen.
        const double wave = 1 + 0.25 * std::sin(0.011 * x + phi1) + 0.12 * std::sin(0.047 * x + phi2);
        r->surface->add(r->col, static_cast<float>(wave) * per);
        if (std::ranges::find(fed, r->surface.get()) == fed.end()) fed.push_back(r->surface.get());
    }
    dlog([&] {
        return QStringLiteral("away %1 s: +%2 pt per column on %3 drifts")
            .arg(static_cast<long long>(away))
            .arg(static_cast<double>(per), 0, 'f', 1)
            .arg(fed.size());
    });
}

bool SnowScene::prefill(int windowNumber) {
    const auto it = surfaces_.find(QStringLiteral("w%1").arg(windowNumber));
    if (it == surfaces_.end() || it->second->n <= 10) return false;
    Surface& s = *it->second;
    for (int i = 0; i < s.n; ++i) {
        const auto c = static_cast<std::size_t>(i);
        const float limit = std::min(s.maxH, s.cap[c]);
        if (limit <= 2) continue;
        // Gentle waves of 4 to 14 pt that slope to nothing over the last 12 columns at each end.
        const int edge = std::min(i, s.n - 1 - i);
        const double taper = std::min(edge / 12.0, 1.0);
        const auto target = std::min(
            static_cast<float>((9 + 3 * std::sin(0.11 * i) + 2 * std::sin(0.031 * i)) * taper), limit);
        s.h[c] = std::max(s.h[c], target);
    }
    s.touched();
    return true;
}

bool SnowScene::flurry(int windowNumber, int count) {
    const auto it = surfaces_.find(QStringLiteral("w%1").arg(windowNumber));
    if (it == surfaces_.end() || it->second->n <= 10) return false;
    const Surface& s = *it->second;
    const double top = size().height() + 20;
    for (int k = 0; k < count; ++k) {
        Flake f(takeSprite());
        f.depth = rnd(0.45, 1);
        f.size = f.depth * 3.8 + 4.8;
        f.lands = true;
        f.mass = static_cast<float>(f.size * 0.22 + 0.55) * 2.4f;
        f.phase = rnd(0, 6.283);
        f.freq = rnd(0.6, 1.8);
        f.baseAlpha = f.depth * 0.3 + 0.7;
        const double x = s.x0 + rnd(0, s.width());
        f.p = {x, std::min(s.y + rnd(30, 340), top)};
        f.node->setSize({1.5 * f.size, 1.5 * f.size});
        f.node->setAlpha(f.baseAlpha);
        f.node->setPosition(f.p);
        flakes_.push_back(std::move(f));
    }
    return true;
}

float SnowScene::contentScore() const {
    float score = 0;
    for (const SurfacePtr& s : surfaceList_)
        score = std::accumulate(s->h.begin(), s->h.end(), score);
    for (const auto& [key, stored] : cache_.heights())
        score = std::accumulate(stored.h.begin(), stored.h.end(), score);
    std::size_t balls = balls_.size();
    for (const auto& [key, parked] : cache_.parked())
        balls += parked.size();
    return score + 200.0f * static_cast<float>(balls);
}

// ---- weather ----

WeatherParams SnowScene::weatherParams() const {
    double f = 1;
    if (settings_.realWeather()) {
        const LiveWeather* live = settings_.liveWeather();
        // Real weather without snow outside shows a little of the mode.
        if (live && live->weather()) f = live->snowOutside() ? 1 : 0.3;
    }
    return WeatherParams::make(settings_.effectiveWeather(), f * perf_.scale());
}

double SnowScene::windVX() const {
    return flurrin::windVX(settings_.effectiveWeather(), settings_.effectiveWind(), t_);
}

// ---- flakes ----

SpriteNodePtr SnowScene::takeSprite() {
    if (!pool_.empty()) {
        SpriteNodePtr sprite = std::move(pool_.back());
        pool_.pop_back();
        sprite->setHidden(false);
        return sprite;
    }
    SpriteNodePtr sprite = SpriteNode::make(Tex::flake());
    sprite->setZPosition(10);
    addChild(sprite);
    return sprite;
}

void SnowScene::newFlake(std::optional<double> y) {
    const WeatherParams p = weatherParams();
    const double w = size().width(), h = size().height();
    Flake f(takeSprite());
    SpriteNode& sprite = *f.node;

    f.depth = frand();
    f.size = p.size + p.sizeDepth * f.depth;
    // Far flakes never land; middle ones land on window tops, the dock and the ground; near ones
    // pass in front of windows.
    f.lands = f.depth > 0.32;
    f.roofs = f.depth <= 0.6;
    f.roofBoost = 2.7f;
    f.mass = static_cast<float>(f.size * 0.22 + 0.55);
    f.phase = rnd(0, 6.283);
    f.freq = rnd(0.22, 0.5);
    f.baseAlpha = f.depth * 0.18 + 0.82;

    // Flakes start far enough upwind to reach every column.
    const double wind = windVX();
    const double vf = std::max((f.depth * 0.75 + 0.45) * p.fall, 10.0);
    const double drift = std::min(h / vf * std::abs(wind) * 0.9, 900.0);
    const double xmin = wind > 0 ? -drift : 0;
    const double xmax = wind < 0 ? w + drift : w;
    // The golden-ratio sequence spreads successive flakes evenly; the jitter hides its pattern.
    xSeq_ = fract(xSeq_ + 0.6180339887);
    const double jitter = rnd(-0.025, 0.025);
    double x = xmin + fract(xSeq_ + jitter + 1) * (xmax - xmin);
    double yy = y ? *y : h + rnd(4, 30);

    f.p = {x, yy};
    sprite.setSize({1.5 * f.size, 1.5 * f.size});
    sprite.setAlpha(f.baseAlpha);
    sprite.setPosition(f.p);

    if (!p.soft) {
        if (f.depth > 0.8 && frand() < p.crystalChance) {
            makeCrystal(f, rnd(13, 19));
            sprite.setAlpha(f.baseAlpha);
        }
    } else {
        f.soft = true;
        f.phase2 = rnd(0, 6.283);
        f.mass = static_cast<float>((f.size * 0.22 + 0.55) * p.softMass);
        // Every run of ten soft flakes covers the ten tenths of the band once each.
        if (softBins_.empty()) {
            softBins_ = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
            for (std::size_t i = softBins_.size() - 1; i > 0; --i) {
                const auto j =
                    static_cast<std::size_t>(systemRandom().uniformInt(0, static_cast<std::int64_t>(i)));
                std::swap(softBins_[i], softBins_[j]);
            }
        }
        const int bin = softBins_.back();
        softBins_.pop_back();
        x = xmin + (xmax - xmin) * (frand() + bin) / 10;
        if (frand() < p.bokehChance) {
            f.bokeh = true;
            f.lands = false;
            f.mass = 0;
            f.depth = 1;
            const double s = rnd(15, 21);
            f.size = s / 1.5;
            sprite.setSize({s, s});
            sprite.setTexture(Tex::bokeh());
            f.baseAlpha = rnd(0.42, 0.55);
            f.speed = p.fall * rnd(1.55, 1.85);
            f.amp = rnd(12, 20);
            f.freq = rnd(0.6, 0.95);
            sprite.setZPosition(12);
            if (!y) yy = h + s;
        } else {
            f.baseAlpha = f.depth * 0.42 + 0.58;
            f.speed = (f.depth * 0.55 + 0.62) * p.fall * rnd(0.85, 1.15);
            f.amp = (f.depth * 10 + 4) * p.sway;
            f.freq = rnd(0.9, 1.9);
            if (f.depth > 0.72 && frand() < p.crystalChance) makeCrystal(f, rnd(15, 22));
        }
        f.p = {x, yy};
        sprite.setAlpha(f.baseAlpha);
        sprite.setPosition(f.p);
    }

    if (SceneSwitches::testStars() && settings_.stars() && frand() < 1.0 / 6) {
        f.star = true;
        f.soft = false;
        f.bokeh = false;
        f.crystal = false;
        sprite.setZPosition(10);
        f.depth = std::max(f.depth, 0.55);
        f.lands = true;
        f.mass = 0;
        f.baseAlpha = 1;
        f.freq = rnd(0.4, 0.9);
        const double s = rnd(10, 14);
        sprite.setTexture(Tex::star());
        sprite.setSize({s, s});
        sprite.setZRotation(rnd(0, 1.2));
        if (frand() < 0.6) {
            sprite.setColor(QColor::fromRgbF(1, 0.84f, 0.42f, 1));
            sprite.setColorBlendFactor(0.55);
        }
    }
    flakes_.push_back(std::move(f));
}

void SnowScene::makeCrystal(Flake& f, double size) {
    SpriteNode& sprite = *f.node;
    f.crystal = true;
    sprite.setZRotation(rnd(0, 6.283));
    sprite.setSize({size, size});
    sprite.setTexture(Tex::crystals()[static_cast<std::size_t>(systemRandom().uniformInt(0, 2))]);
    f.baseAlpha = rnd(0.88, 1);
    f.spin = rnd(0.15, 0.45);
    if (frand() < 0.5) f.spin = -f.spin;
    f.tumble = rnd(0.2, 0.4);
}

bool SnowScene::spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) {
    if (chunkCount_ >= chunkLimit) return false;
    Flake f(takeSprite());
    f.chunk = true;
    f.p = p;
    f.v = v;
    f.mass = mass;
    f.lands = lands;
    f.noLand = noLand;
    // From 2.36 pt for a puff to 7 pt for a lump of mass 9 or more.
    f.size = std::min(std::sqrt(std::max(static_cast<double>(mass), 0.01)) * 1.6 + 2.2, 7.0);
    f.baseAlpha = 1;
    f.node->setSize({1.5 * f.size, 1.5 * f.size});
    f.node->setAlpha(1);
    f.node->setPosition(p);
    flakes_.push_back(std::move(f));
    ++chunkCount_;
    return true;
}

void SnowScene::removeFlake(std::size_t i) {
    Flake& f = flakes_[i];
    if (f.chunk) --chunkCount_;
    if (f.powder) {
        --powderCount_;
        f.powder = false;
    }
    // A pooled sprite comes back plain, whatever the flake made of it.
    SpriteNode& sprite = *f.node;
    sprite.setHidden(true);
    sprite.removeAllActions();
    sprite.setTexture(Tex::flake());
    sprite.setZRotation(0);
    sprite.setXScale(1);
    sprite.setYScale(1);
    sprite.setColor(Qt::white);
    sprite.setColorBlendFactor(0);
    sprite.setZPosition(10);
    pool_.push_back(std::move(f.node));
    if (i + 1 != flakes_.size()) flakes_[i] = std::move(flakes_.back());
    flakes_.pop_back();
}

bool SnowScene::registered(const Surface& s) const {
    const auto it = surfaces_.find(s.key);
    return it != surfaces_.end() && it->second.get() == &s && s.node->parent() != nullptr;
}

void SnowScene::stepFlakes(double dt) {
    const WeatherParams p = weatherParams();
    const double wind = windVX();
    const double damp = std::pow(0.15, dt); // an extra push loses 85 % per second
    const double w = size().width(), h = size().height();

    for (std::size_t i = 0; i < flakes_.size();) {
        Flake& f = flakes_[i];
        SpriteNode& sprite = *f.node;

        if (f.settleT >= 0) {
            if (const SurfacePtr s = f.rest.lock()) {
                if (registered(*s)) {
                    f.p = {s->x0 + f.restOff.dx, s->y + f.restOff.dy};
                    sprite.setPosition(f.p);
                    const auto c = static_cast<long>(std::trunc(f.restOff.dx / CW));
                    const bool covered = c >= 0 && c < s->n && s->cap[static_cast<std::size_t>(c)] < 0.5f;
                    sprite.setHidden(s->node->alpha() < 0.05 || covered);
                } else {
                    // The drift went away under the flake: it falls again.
                    f.rest.reset();
                    f.settleT = -1;
                    f.noLand = 0.12;
                    f.v = {};
                    sprite.setAlpha(f.baseAlpha);
                }
            }
            if (f.settleT >= 0) {
                f.settleT += dt;
                const double life = f.star ? 4.5 : f.chunk ? 1.6 : 0.8;
                if (f.settleT > life) {
                    removeFlake(i);
                    continue;
                }
                if (f.star) {
                    sprite.setAlpha((std::sin(6 * t_ + f.phase) * 0.35 + 0.65) *
                                    std::min((4.5 - f.settleT) / 1.2, 1.0));
                } else {
                    sprite.setAlpha((1 - f.settleT / life) * f.baseAlpha);
                }
                ++i;
                continue;
            }
        }

        const double y0 = f.p.y();
        if (f.chunk) {
            f.v.dx += (0.4 * wind - f.v.dx) * std::min(0.6 * dt, 1.0);
            f.v.dy -= 820 * dt;
            f.p += QPointF(f.v.dx * dt, f.v.dy * dt);
        } else if (!f.soft) {
            double vy = (f.depth * 0.75 + 0.45) * p.fall;
            if (f.star) {
                vy *= 0.6;
                sprite.setZRotation(sprite.zRotation() + (f.phase > 3.14 ? 0.9 : -0.9) * dt);
                sprite.setAlpha(std::sin(5 * t_ + f.phase) * 0.3 + 0.7);
            }
            const double sway = std::sin(t_ * f.freq + f.phase) * (f.depth * 8 + 3);
            const double vx = sway * p.sway + wind * (f.depth * 0.6 + 0.55);
            f.p += QPointF((vx + f.v.dx) * dt, (f.v.dy - vy) * dt);
            f.v = f.v * damp;
            if (f.crystal) {
                sprite.setZRotation(sprite.zRotation() + f.spin * dt);
                sprite.setXScale(1 - std::abs(std::sin(t_ * 0.6 * f.freq + f.phase)) * f.tumble);
            }
        } else {
            const double a = f.freq * t_ + f.phase;
            const double swayV = (std::cos(a) + 0.6 * std::cos(2.3 * a + f.phase2)) * f.freq * f.amp;
            const double gustV =
                std::sin(f.p.x() * 0.004 + t_ * 0.21 + 1.1) * p.gust * std::cos(f.p.y() * 0.0035 - t_ * 0.13);
            const double vx = (f.depth * 0.6 + 0.55) * wind + swayV + (f.depth * 0.5 + 0.5) * gustV;
            f.p += QPointF((vx + f.v.dx) * dt, (f.v.dy - (std::sin(2 * a) * 0.14 + 1) * f.speed) * dt);
            f.v = f.v * damp;
            if (f.spin != 0) sprite.setZRotation(sprite.zRotation() + f.spin * dt);
            if (f.tumble > 0)
                sprite.setXScale(1 - std::abs(std::sin(t_ * 0.6 * f.freq + f.phase2)) * f.tumble);
        }

        bool mayLand = true;
        if (f.noLand > 0) {
            f.noLand -= dt;
            mayLand = false;
        }
        if (mayLand && f.lands && f.p.y() < y0) {
            if (const std::optional<Landing> hit = findLanding(f.p.x(), y0, f.p.y(), f.roofs)) {
                Surface& s = *hit->surface;
                if (f.mass > 0) {
                    const float boost = s.kind == Surface::Kind::window ? f.roofBoost : 1.0f;
                    s.add(hit->col, f.mass * boost);
                }
                if (f.chunk) f.mass = 0;
                f.p.setY(hit->top);
                f.settleT = 0;
                f.rest = hit->surface;
                f.restOff = {f.p.x() - s.x0, hit->top - s.y};
                sprite.setPosition(f.p);
                ++i;
                continue;
            }
        }
        // A lump that falls where no drift is still lies on the ground for a moment.
        if (f.chunk && f.lands && f.noLand <= 0 && y0 > 2 && f.p.y() <= 2 && f.p.x() > 0 && f.p.x() < w) {
            f.p.setY(2);
            f.settleT = 0;
            f.rest.reset();
            sprite.setPosition(f.p);
            ++i;
            continue;
        }
        if (f.p.y() < -12 || f.p.x() < -1000 || f.p.x() > w + 1000 || (f.chunk && f.p.y() > h + 400)) {
            removeFlake(i);
            continue;
        }
        sprite.setPosition(f.p);
        ++i;
    }
}

// ---- drifts ----

std::optional<SnowScene::Landing> SnowScene::findLanding(double x, double y0, double y1, bool roofs,
                                                         bool passBack) const {
    if (space_.inOverview) return std::nullopt;
    const SurfacePtr* best = nullptr;
    double bestTop = -1e9;
    int bestCol = 0;
    for (const SurfacePtr& sp : surfaceList_) {
        const Surface& s = *sp;
        if (!roofs && s.kind == Surface::Kind::window) continue;
        const double lx = x - s.x0;
        if (!(lx >= 0 && lx < s.width())) continue;
        if (s.y > y0 + 0.5) continue; // the body is already below the line
        const auto c = static_cast<int>(lx / CW);
        const float cap = s.cap[static_cast<std::size_t>(c)];
        if (cap < 1) continue;
        const double top = s.y + s.visible(c);
        if (y0 >= top && top >= y1 && top > bestTop) {
            best = &sp;
            bestTop = top;
            bestCol = c;
        }
    }
    if (!best) return std::nullopt;

    // Most of what would land on a back window falls on to a front window's drift lying below it.
    const Surface& b = **best;
    if (b.kind == Surface::Kind::window && b.rank > 0) {
        // The front drift below with the highest snow top there: the next one a body passing the back
        // drift reaches.
        std::optional<Landing> front;
        for (const SurfacePtr& op : surfaceList_) {
            const Surface& o = *op;
            if (o.kind != Surface::Kind::window || o.rank < 0 || o.rank >= b.rank || o.y >= b.y) continue;
            if (!(o.x0 <= x && x < o.x0 + o.width())) continue;
            const int j = std::clamp(static_cast<int>((x - o.x0) / CW), 0, o.n - 1);
            if (o.cap[static_cast<std::size_t>(j)] < 1) continue;
            const double top = o.y + o.visible(j);
            if (!front || top > front->top) front = Landing{op, j, top};
        }
        if (front && frand() < 0.7) {
            if (passBack) return front;
            return std::nullopt;
        }
    }
    return Landing{*best, bestCol, bestTop};
}

void SnowScene::shake(Surface& s, float fraction, double vx, double vy) {
    const double spread = vy == 0 ? 40 : 90;
    float a = 0;
    for (int i = 0; i < s.n; ++i) {
        float& h = s.h[static_cast<std::size_t>(i)];
        if (!(h > 0.4f && s.cap[static_cast<std::size_t>(i)] > 0.5f)) continue;
        const float take = h * fraction;
        h -= take;
        a += take;
        if (a <= 1.6f) continue;
        const QPointF p(s.x0 + (i + 0.5) * CW, s.y + h + 1);
        const double ux = rnd(-spread, spread) + 0.35 * vx;
        const double uy = rnd(0.8, 1.2) * vy + rnd(0, 80);
        const bool lands = vy >= 0 || systemRandom().uniform(0, 1) < 0.4;
        spawnChunk(p, {ux, uy}, a, lands, 0);
        if (powderCount_ <= powderLimit) {
            for (int k = 0; k < 2; ++k) {
                const double u = rnd(-70, 70), w = rnd(20, 110);
                newFlake(p.y());
                Flake& f = flakes_.back();
                if (f.star) continue;
                if (f.bokeh) {
                    removeFlake(flakes_.size() - 1);
                    continue;
                }
                f.v = {u + 0.25 * vx, w + 0.3 * vy};
                f.p = p + QPointF(rnd(-6, 6), rnd(0, 6));
                f.powder = true;
                ++powderCount_;
                f.noLand = 0.25;
                f.node->setPosition(f.p);
            }
        }
        a = 0;
    }
    s.touched();
}

void SnowScene::fallLump(QPointF p, float mass) {
    const double vx = rnd(-55, 55), vy = rnd(-30, 110), noLand = rnd(0.03, 0.12);
    spawnChunk(p, {vx, vy}, mass, true, noLand);
    if (frand() < 0.6) {
        const double ox = rnd(-6, 6), oy = rnd(0, 4);
        const double px = rnd(-80, 80), py = rnd(20, 140);
        spawnChunk(p + QPointF(ox, oy), {px, py}, 0, false, 0);
    }
}

void SnowScene::dropSnow(const Surface& s) {
    float mass = 0;
    for (int i = 0; i < s.n; ++i)
        if (s.cap[static_cast<std::size_t>(i)] > 0.5f) mass += s.visible(i);
    if (mass <= 1) return;
    if (debug()) {
        const QByteArray line =
            QStringLiteral("drop %1 mass %2\n").arg(s.key).arg(static_cast<long long>(mass)).toUtf8();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    }
    // Aim for 40 to 220 lumps, leaving room under the limit of lumps in flight.
    const int k = std::max(40, std::min(220, chunkLimit - chunkCount_));
    const float per = std::max(mass / static_cast<float>(k), 2.0f);
    float threshold = static_cast<float>(rnd(0.5, 1.5)) * per;
    float a = 0;
    for (int i = 0; i < s.n; ++i) {
        if (!(s.cap[static_cast<std::size_t>(i)] > 0.5f)) continue;
        const float v = s.visible(i);
        if (v < 0.2f) continue;
        a += v;
        if (a < threshold) continue;
        const double px = s.x0 + (i + 0.5) * CW + rnd(-4, 4);
        const double py = s.y + rnd(0.1, 1) * std::max(v, 1.0f);
        fallLump({px, py}, a);
        a = 0;
        threshold = static_cast<float>(rnd(0.5, 1.5)) * per;
    }
}

void SnowScene::cacheHeights(const QString& key, const Surface& s) {
    discardBalls(cache_.store(key, s.width(), s.h));
}

void SnowScene::discardBalls(const std::vector<BallPtr>& balls) {
    for (const BallPtr& b : balls)
        b->node->removeFromParent();
}

void SnowScene::park(const Surface& s, const QString& key) {
    std::vector<BallPtr> list = ballsResting(s);
    // Whole snowmen and stacks go with their drift.
    for (bool added = true; added;) {
        added = false;
        for (const BallPtr& b : balls_) {
            if (b->dragging || std::ranges::find(list, b) != list.end()) continue;
            const BallPtr below = b->onBall.lock();
            if (below && std::ranges::find(list, below) != list.end()) {
                list.push_back(b);
                added = true;
            }
        }
    }
    if (list.empty()) return;
    std::vector<DriftCache::ParkedBall> entries;
    for (const BallPtr& b : list) {
        entries.push_back({b, {b->p.x() - s.x0, b->p.y() - s.y}});
        b->node->setHidden(true);
        b->v = {};
        if (dragBall_.lock() == b) dragBall_.reset();
    }
    std::erase_if(balls_, [&](const BallPtr& b) { return std::ranges::find(list, b) != list.end(); });
    cache_.park(key, std::move(entries));
    dlog([&] { return QStringLiteral("parked %1 balls of %2").arg(list.size()).arg(key); });
}

void SnowScene::unpark(const QString& key, const Surface& s) {
    std::vector<DriftCache::ParkedBall> entries = cache_.takeParked(key);
    if (entries.empty()) return;
    for (DriftCache::ParkedBall& e : entries) {
        Ball& b = *e.ball;
        b.p = {s.x0 + e.offset.dx, s.y + e.offset.dy};
        b.v = {};
        b.node->setPosition(b.p);
        b.node->setHidden(false);
        balls_.push_back(std::move(e.ball));
    }
    dlog([&] { return QStringLiteral("unparked %1 balls of %2").arg(entries.size()).arg(key); });
}

void SnowScene::checkVanished(double now) {
    if (vanished_.empty() || now - vanishedCheck_ <= 0.12) return;
    vanishedCheck_ = now;
    std::vector<Vanished> left;
    for (Vanished& v : vanished_) {
        // Back: the new drift took over the stored heights and balls.
        if (surfaces_.contains(v.key)) continue;
        if (windowExists(v.windowNumber)) {
            // Still away after 1.5 s: no longer watched; what is stored waits for its return.
            if (now - v.since <= 1.5) left.push_back(std::move(v));
            continue;
        }
        // Closed: its snow falls from where the window was, its balls reappear there and fall.
        cache_.dropHeights(v.key);
        dropSnow(*v.drift);
        unpark(v.key, *v.drift);
    }
    vanished_ = std::move(left);
}

void SnowScene::pruneStored(double now) {
    // Windows stored away are not watched for long; one that closes elsewhere must not keep its snow
    // and balls for ever, nor hand them to a new window that gets its number.
    if (now - storedCheck_ < storedCheckPeriod) return;
    storedCheck_ = now;
    std::vector<QString> stored;
    for (const QString& key : cache_.keys()) {
        if (!key.startsWith(QLatin1Char('w')) || surfaces_.contains(key)) continue;
        if (std::ranges::any_of(vanished_, [&](const Vanished& v) { return v.key == key; })) continue;
        stored.push_back(key);
    }
    if (stored.empty()) return;
    const auto ids = Desktop::sources().windows->clientIds();
    if (!ids) return; // a list that cannot be read closes nothing
    for (const QString& key : stored) {
        bool ok = false;
        const std::uint32_t number = key.mid(1).toUInt(&ok);
        if (ok && std::ranges::find(*ids, number) != ids->end()) continue;
        cache_.dropHeights(key);
        std::vector<BallPtr> balls;
        for (DriftCache::ParkedBall& p : cache_.takeParked(key))
            balls.push_back(std::move(p.ball));
        discardBalls(balls);
        dlog([&] { return QStringLiteral("forgot %1: the window is gone").arg(key); });
    }
}

bool SnowScene::windowExists(std::uint32_t windowNumber) {
    return WindowTracker::shared().exists(windowNumber);
}

// ---- balls ----

std::vector<BallPtr> SnowScene::ballsResting(const Surface& s) const {
    std::vector<BallPtr> out;
    const bool ground = s.kind == Surface::Kind::ground;
    for (const BallPtr& b : balls_) {
        if (b->dragging) continue;
        if (b->onSurface.lock().get() == &s || (ground && b->onGround)) out.push_back(b);
    }
    return out;
}

void SnowScene::carry(Ball& ball, Vec2 offset, int depth) {
    ball.p += QPointF(offset.dx, offset.dy);
    ball.node->setPosition(ball.p);
    if (depth > 6) return;
    for (const BallPtr& b : balls_)
        if (!b->dragging && b->onBall.lock().get() == &ball) carry(*b, offset, depth + 1);
}

void SnowScene::knockStack(Ball& ball, Vec2 velocity, int depth) {
    ball.onSurface.reset();
    ball.onBall.reset();
    ball.onGround = false;
    ball.v = velocity;
    if (depth > 6) return;
    for (const BallPtr& b : balls_) {
        if (b->dragging || b->onBall.lock().get() != &ball) continue;
        const double kx = rnd(0.8, 1.3), ky = rnd(0.9, 1.2);
        knockStack(*b, {velocity.dx * kx, velocity.dy * ky}, depth + 1);
    }
}

void SnowScene::throwBalls(const Surface& s, Vec2 velocity) {
    for (const BallPtr& b : balls_) {
        if (b->dragging || b->onSurface.lock().get() != &s) continue;
        b->onSurface.reset();
        b->v = velocity;
    }
}

} // namespace flurrin
