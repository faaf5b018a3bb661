#include "shell/AppDelegate.h"

#include "desktop/Screens.h"
#include "foundation/Clock.h"
#include "foundation/Lang.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "scene/Lesson.h"
#include "scene/SnowQuiet.h"
#include "services/NewsService.h"
#include "services/SaverInstallService.h"
#include "services/UpdaterService.h"
#include "services/WeatherService.h"
#include "shell/UserInterface.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/WallpaperAgentService.h"

#include <QJsonValue>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace flurrin {

namespace {

AppDelegate* sharedDelegate = nullptr;

constexpr double fadeOutSeconds = 1.1;
constexpr double fadeInSeconds = 1.3;
constexpr double spaceFadeInSeconds = 0.45;
constexpr double newSpaceFadeSeconds = 0.6;
constexpr double rebuildDelay = 0.6;
constexpr double sleepDelay = 0.1;
constexpr double mainTimerSeconds = 0.5;
constexpr double alphaGuardSeconds = 3;
constexpr double alphaGuardTolerance = 1;
constexpr double alphaGuardQuiet = 1.6;
constexpr double launchWindowUptime = 180;

bool envSet(const char* name) {
    return qEnvironmentVariableIsSet(name);
}

// A whole number, decimal with an optional sign, and nothing else.
std::optional<int> wholeNumber(const QByteArray& text) {
    const char* first = text.constData();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    int value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return value;
}

QString rectText(const QRectF& r) {
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

AppDelegate::AppDelegate(Settings& settings, ShellServices services, ShellPlatform platform)
    : settings_(settings)
    , services_(services)
    , platform_(std::move(platform)) {}

AppDelegate::~AppDelegate() {
    if (sharedDelegate == this) sharedDelegate = nullptr;
    // The overlays go before the scheduler and the factory that made them.
    for (auto& o : overlays_)
        o->close();
    overlays_.clear();
}

AppDelegate* AppDelegate::shared() {
    return sharedDelegate;
}

void AppDelegate::applicationDidFinishLaunching(const QStringList& arguments) {
    // Qt's text fields bring the standard editing shortcuts themselves, with any keyboard layout.
    if (!platform_.instance->claim()) {
        platform_.quit();
        return;
    }
    sharedDelegate = this;
    platform_.instance->onReopen = [this] { userOpened(); };

    platform_.status->show();
    rebuildOverlays();

    platform_.desktopEvents->start({
        [this] { screensChanged(); },
        [this] { spaceChanged(); },
        [this](std::uint32_t window) { occlusionChanged(window); },
        [this] {
            dlog([] { return "compositing manager changed"; });
            rebuildOverlays();
        },
    });

    hotKey_ = platform_.makeHotKey([this] { togglePause(); });
    platform_.scheduler->every(mainTimerSeconds, [this] { mainTick(); });

    platform_.smart->onChange = [this](std::optional<PauseReason>) { applyPause(); };
    platform_.smart->start();

    services_.weather.start();
    services_.news.onChange = [this] { services_.ui.refreshMainWindow(); };
    services_.news.start();
    services_.updater.onChange = [this] { services_.ui.refreshMainWindow(); };
    services_.updater.start();
    services_.themes.refreshCatalog(false);

    const bool updated = arguments.contains(QStringLiteral("--updated"));
    if (updated) platform_.scheduler->after(1.0, [this] { userOpened(); });

    services_.saverInstall.refreshIfInstalled();
    services_.weather.onUpdate = [] {};
    services_.liveWallpaper.update();

    if (!envSet("VELTA_DEBUG")) {
        services_.wallpaperAgent.sync();
        bundleStamp(arguments);
    }

    Defaults& d = settings_.defaults();
    const QString welcomed = QStringLiteral("welcomed");
    if ((platform_.uptime() > launchWindowUptime || !d.boolValue(welcomed)) && !envSet("VELTA_NO_WINDOW"))
        platform_.scheduler->after(0, [this] { userOpened(); });

    if (envSet("VELTA_GUIDE_PAGE")) {
        if (const auto page = wholeNumber(qgetenv("VELTA_GUIDE_PAGE"))) {
            platform_.scheduler->after(1.0, [this, page = *page] { showWelcome(page); });
            return;
        }
    }
    if (!d.boolValue(welcomed)) {
        d.set(welcomed, true);
        platform_.scheduler->after(1.5, [this] { showWelcome(0); });
    }
}

void AppDelegate::showWelcome(int page) {
    // X11 lets every client read the window list: no permission to ask for, so no Dock button.
    services_.ui.showWelcome(false, page, [] {});
}

void AppDelegate::bundleStamp(const QStringList& arguments) {
    Defaults& d = settings_.defaults();
    const QString key = QStringLiteral("bundleStamp");
    const double created = platform_.bundleCreated ? platform_.bundleCreated() : 0;
    const double old = d.doubleValue(key);
    d.set(key, created);
    if (old != 0 && created != 0 && std::abs(created - old) > 1.0 &&
        !arguments.contains(QStringLiteral("--updated")))
        d.set(QStringLiteral("welcomed"), false);
}

void AppDelegate::userOpened() {
    services_.ui.showMainWindow();
}

void AppDelegate::mainTick() {
    if (settings_.layer() == 4) ensureSpaceOverlays();
    updateActivity();
}

// ---- pause and fades ----

void AppDelegate::togglePause() {
    settings_.setPaused(!settings_.paused());
    applyPause();
    Lesson::post(Lesson::pause);
}

void AppDelegate::applyPause() {
    startAlphaGuard();
    const bool paused = settings_.paused();
    SnowQuiet::set(paused);
    const std::optional<PauseReason> reason = platform_.smart->reason();
    const bool garlandOnly = paused && !reason && settings_.garland();
    for (auto& o : overlays_)
        o->setGarlandOnly(garlandOnly);

    const bool hidden = (paused && !garlandOnly) || reason.has_value();
    const bool previous = shownPaused_;
    shownPaused_ = hidden;
    const int gen = ++fadeGen_;

    if (hidden != previous) {
        lastFade_ = clock().media();
        if (!hidden) {
            updateActivity();
            for (auto& o : overlays_) {
                if (!o->isOnActiveSpace()) {
                    o->setAlpha(1);
                } else {
                    o->setAlpha(0);
                    o->animateAlpha(1, fadeInSeconds, FadeCurve::easeOut);
                }
            }
            platform_.scheduler->after(fadeInSeconds, [this, gen] {
                if (gen != fadeGen_ || shownPaused_) return;
                for (auto& o : overlays_)
                    o->setAlpha(1);
            });
        } else {
            for (auto& o : overlays_) {
                // The visible snow keeps moving while it fades.
                setViewPaused(*o, !o->isOnActiveSpace());
                o->animateAlpha(0, fadeOutSeconds, FadeCurve::easeInEaseOut);
            }
            platform_.scheduler->after(fadeOutSeconds, [this, gen] {
                if (gen != fadeGen_) return;
                for (auto& o : overlays_)
                    setViewPaused(*o, true);
            });
        }
    }

    if (!platform_.overlays->canShowOverlays()) {
        platform_.status->setLook(true, L(u"Flurrin — сніг не видно: немає композитора вікон"));
    } else {
        QString tip;
        if (paused)
            tip = L(u"Flurrin — пауза");
        else if (!reason)
            tip = L(u"Flurrin — сніг іде");
        else
            tip = L(u"Flurrin — сніг сховався: %@", {title(*reason)});
        platform_.status->setLook(hidden, tip);
    }
    services_.ui.refreshMainWindow();
}

void AppDelegate::fadeIn(double duration) {
    lastFade_ = clock().media();
    for (auto& o : overlays_) {
        o->setAlpha(0);
        o->animateAlpha(1, duration, FadeCurve::easeOut);
    }
    platform_.scheduler->after(duration, [this] {
        if (shownPaused_) return;
        for (auto& o : overlays_)
            o->setAlpha(1);
    });
    startAlphaGuard();
}

// ---- overlays across displays and workspaces ----

QString AppDelegate::currentScreenKey() {
    QStringList parts;
    for (const Screen& s : Screens::list())
        parts << s.name + QLatin1Char(':') + rectText(s.frame) + QLatin1Char(':') + QString::number(s.scale);
    return parts.join(QLatin1Char('|'));
}

void AppDelegate::makeOverlays() {
    if (!platform_.overlays->canShowOverlays()) {
        systemLog(QStringLiteral("No compositing manager runs on this display, so transparent windows would "
                                 "be painted black: the snow stays hidden until one starts."));
        return;
    }
    const qint64 layer = settings_.layer();
    for (const Screen& s : Screens::list())
        overlays_.push_back(platform_.overlays->make(s, layer));
}

void AppDelegate::rebuildOverlays() {
    dlog([] { return "rebuildOverlays"; });
    screenKey_ = currentScreenKey();
    services_.liveWallpaper.rebuild();
    for (auto& o : overlays_)
        o->close();
    overlays_.clear();
    makeOverlays();
    shownPaused_ = settings_.paused() || platform_.smart->reason().has_value();
    for (auto& o : overlays_) {
        o->setAlpha(shownPaused_ ? 0 : 1);
        o->orderFront();
    }
    updateActivity();
    applyPause();
}

void AppDelegate::screensChanged() {
    const std::vector<Screen> screens = Screens::list();
    dlog([&] {
        QStringList parts;
        for (const Screen& s : screens)
            parts << rectText(s.frame) + QStringLiteral(" vis ") + rectText(s.visibleFrame);
        return QStringLiteral("screensChanged ") + parts.join(QStringLiteral(" | "));
    });
    if (!screenKey_.isEmpty() && currentScreenKey() == screenKey_) {
        for (auto& o : overlays_) {
            const auto it = std::find_if(screens.begin(), screens.end(),
                                         [&](const Screen& s) { return s.frame == o->screenFrame(); });
            if (it != screens.end()) o->updateVisibleFrame(it->visibleFrame);
        }
        return;
    }
    if (pendingRebuild_) platform_.scheduler->cancel(*pendingRebuild_);
    pendingRebuild_ = platform_.scheduler->after(rebuildDelay, [this] {
        pendingRebuild_.reset();
        rebuildOverlays();
    });
}

void AppDelegate::spaceChanged() {
    dlog([] { return "spaceChanged"; });
    for (auto& o : overlays_)
        o->setSpaceCheckDue();
    platform_.smart->check();
    services_.liveWallpaper.applySystemWallpaper();
    if (settings_.layer() == 4)
        ensureSpaceOverlays();
    else if (!shownPaused_)
        fadeIn(spaceFadeInSeconds);
    updateActivity();
}

void AppDelegate::ensureSpaceOverlays() {
    if (!platform_.overlays->canShowOverlays()) return;
    const std::vector<Screen> screens = Screens::list();
    for (const Screen& d : screens) {
        std::vector<std::shared_ptr<Overlay>> matches;
        for (auto& o : overlays_)
            if (o->screenFrame() == d.frame && o->isOnActiveSpace()) matches.push_back(o);
        if (matches.empty()) {
            std::shared_ptr<Overlay> o = platform_.overlays->make(d, settings_.layer());
            o->setAlpha(0);
            o->orderFront();
            overlays_.push_back(o);
            if (!shownPaused_) o->animateAlpha(1, newSpaceFadeSeconds, FadeCurve::linear);
        } else if (matches.size() > 1) {
            std::shared_ptr<Overlay> keep = matches.front();
            for (auto& m : matches)
                if (m->contentScore() > keep->contentScore()) keep = m;
            for (auto& m : matches) {
                if (m == keep) continue;
                m->close();
                std::erase(overlays_, m);
            }
        }
    }
    const std::size_t limit = overlaysPerDisplay * screens.size();
    while (overlays_.size() > limit) {
        const auto it = std::find_if(overlays_.begin(), overlays_.end(),
                                     [](const std::shared_ptr<Overlay>& o) { return !o->isOnActiveSpace(); });
        if (it == overlays_.end()) break;
        (*it)->close();
        overlays_.erase(it);
    }
}

void AppDelegate::occlusionChanged(std::uint32_t windowNumber) {
    if (std::any_of(overlays_.begin(), overlays_.end(),
                    [&](const std::shared_ptr<Overlay>& o) { return o->windowNumber() == windowNumber; }))
        updateActivity();
}

// ---- activity, sleep and the alpha guard ----

void AppDelegate::updateActivity() {
    for (auto& o : overlays_) {
        if (shownPaused_) {
            setViewPaused(*o, true);
        } else if (o->isOnActiveSpace() || o->isVisible()) {
            o->sleepPending = false;
            o->setAsleep(false);
            setViewPaused(*o, false);
        } else {
            sleepGently(o);
        }
    }
    const bool animating =
        !shownPaused_ && std::any_of(overlays_.begin(), overlays_.end(),
                                     [](const std::shared_ptr<Overlay>& o) { return !o->isPaused(); });
    napGuard_ = animating;
}

void AppDelegate::sleepGently(const std::shared_ptr<Overlay>& o) {
    if (o->isPaused() || o->sleepPending) return;
    o->sleepPending = true;
    o->willSleep();
    platform_.scheduler->after(sleepDelay, [this, weak = std::weak_ptr<Overlay>(o)] {
        const std::shared_ptr<Overlay> overlay = weak.lock();
        if (!overlay || !overlay->sleepPending) return;
        overlay->sleepPending = false;
        if (!overlay->isOnActiveSpace() && !overlay->isVisible() && !overlay->isPaused()) {
            overlay->setPaused(true);
            dlog([&] { return QStringLiteral("activity #%1 asleep").arg(overlay->windowNumber()); });
        }
    });
}

void AppDelegate::setViewPaused(Overlay& o, bool paused) {
    if (o.isPaused() == paused) return;
    o.setPaused(paused);
    dlog([&] {
        return QStringLiteral("activity #%1 active %2 occl %3 alpha %4 paused %5")
            .arg(o.windowNumber())
            .arg(o.isOnActiveSpace() ? u"true" : u"false")
            .arg(o.isVisible() ? u"true" : u"false")
            .arg(o.alpha())
            .arg(paused ? u"true" : u"false");
    });
}

void AppDelegate::startAlphaGuard() {
    if (alphaGuard_) return;
    alphaGuard_ = platform_.scheduler->every(
        alphaGuardSeconds, [this] { ensureVisible(); }, alphaGuardTolerance);
}

void AppDelegate::ensureVisible() {
    if (shownPaused_ || clock().media() - lastFade_ <= alphaGuardQuiet) return;
    for (auto& o : overlays_) {
        if (o->alpha() >= 0.99) continue;
        dlog(
            [&] { return QStringLiteral("alpha guard #%1 %2 -> 1").arg(o->windowNumber()).arg(o->alpha()); });
        o->setAlpha(1);
    }
}

} // namespace flurrin
