#include "shell/AppDelegate.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "shell/UserInterface.h"
#include "wallpaper/LiveWallpaperService.h"

namespace flurrin {

namespace {

AppDelegate* sharedDelegate = nullptr;

constexpr double mainTimerSeconds = 0.5;
constexpr double spaceFadeInSeconds = 0.45;

} // namespace

AppDelegate::AppDelegate(Settings& settings, ShellServices services, ShellPlatform platform)
    : services_(services)
    , platform_(std::move(platform))
    , overlays_(settings, *platform_.overlays, *platform_.scheduler, [this] { rebuildOverlays(); })
    , pause_(settings, overlays_, *platform_.scheduler, *platform_.smart, *platform_.status, services.ui)
    , launch_(settings, services, *platform_.scheduler, {platform_.uptime, platform_.bundleCreated})
    , actions_(settings, overlays_, pause_, *platform_.scheduler, *platform_.smart, services,
               *platform_.dialogs)
    , menu_(StatusMenu::Wiring{settings, *platform_.smart, pause_, actions_, services.updater, services.ui,
                               [this] { rebuildOverlays(); }, [this] { platform_.quit(); }}) {}

AppDelegate::~AppDelegate() {
    if (sharedDelegate == this) sharedDelegate = nullptr;
    // The overlays go before the scheduler and the factory that made them.
    overlays_.closeAll();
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

    platform_.status->setMenu(menu_.builders());
    platform_.status->show();
    rebuildOverlays();

    platform_.desktopEvents->start({
        [this] { overlays_.screensChanged(); },
        [this] { spaceChanged(); },
        [this](std::uint32_t window) { occlusionChanged(window); },
        [this] {
            dlog([] { return "compositing manager changed"; });
            rebuildOverlays();
        },
    });

    platform_.screenSaver->start({[this] { saverStarted(); }, [this] { saverStopped(); }});

    hotKey_ = platform_.makeHotKey([this] { pause_.toggle(); });
    platform_.scheduler->every(mainTimerSeconds, [this] { mainTick(); });

    platform_.smart->onChange = [this](std::optional<PauseReason>) { pause_.apply(); };
    platform_.smart->start(*platform_.scheduler);

    launch_.run(arguments);
}

void AppDelegate::userOpened() {
    services_.ui.showMainWindow();
}

void AppDelegate::rebuildOverlays() {
    dlog([] { return "rebuildOverlays"; });
    services_.liveWallpaper.rebuild();
    overlays_.rebuild(pause_.presetForNewOverlays());
    updateActivity();
    pause_.apply();
}

void AppDelegate::mainTick() {
    checkSaverGone();
    if (overlays_.perWorkspace()) overlays_.ensureSpaceOverlays(pause_.hidden());
    updateActivity();
}

void AppDelegate::spaceChanged() {
    dlog([] { return "spaceChanged"; });
    overlays_.spaceChanged();
    platform_.smart->check();
    services_.liveWallpaper.applySystemWallpaper();
    if (overlays_.perWorkspace())
        overlays_.ensureSpaceOverlays(pause_.hidden());
    else if (!pause_.hidden())
        pause_.fadeIn(spaceFadeInSeconds);
    updateActivity();
}

void AppDelegate::occlusionChanged(std::uint32_t windowNumber) {
    if (overlays_.owns(windowNumber)) updateActivity();
}

void AppDelegate::updateActivity() {
    overlays_.updateActivity(pause_.hidden());
}

void AppDelegate::saverStarted() {
    if (!saver_.start(clock().media())) return;
    overlays_.setScreenSaverOn(true);
    dlog([] { return "screen saver started: desktop snow stops"; });
    updateActivity();
}

void AppDelegate::saverStopped() {
    if (!saver_.stop()) return;
    overlays_.setScreenSaverOn(false);
    dlog([] { return "screen saver stopped: desktop snow goes on"; });
    updateActivity();
}

void AppDelegate::checkSaverGone() {
    if (!saver_.on() || !saver_.userCameBack(clock().media(), platform_.screenSaver->idleSeconds())) return;
    dlog([] { return "screen saver: input since it began — taken as stopped"; });
    saverStopped();
}

} // namespace flurrin
