#include "shell/AppDelegate.h"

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
    , launch_(settings, services, *platform_.scheduler, {platform_.uptime, platform_.bundleCreated}) {}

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

    hotKey_ = platform_.makeHotKey([this] { pause_.toggle(); });
    platform_.scheduler->every(mainTimerSeconds, [this] { mainTick(); });

    platform_.smart->onChange = [this](std::optional<PauseReason>) { pause_.apply(); };
    platform_.smart->start();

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

} // namespace flurrin
