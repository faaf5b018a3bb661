#pragma once

#include "shell/DesktopEvents.h"
#include "shell/HotKey.h"
#include "shell/Overlay.h"
#include "shell/OverlayFactory.h"
#include "shell/Scheduler.h"
#include "shell/SingleInstance.h"
#include "shell/SmartPause.h"
#include "shell/StatusItem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace flurrin {

class LiveWallpaperService;
class NewsService;
class SaverInstallService;
class Settings;
class ThemeCatalogService;
class UpdaterService;
class UserInterface;
class WallpaperAgentService;
class WeatherService;

// The long-lived services the shell starts and calls, by interface; app/ decides which implementation
// serves each.
struct ShellServices {
    WeatherService& weather;
    NewsService& news;
    UpdaterService& updater;
    SaverInstallService& saverInstall;
    LiveWallpaperService& liveWallpaper;
    WallpaperAgentService& wallpaperAgent;
    ThemeCatalogService& themes;
    UserInterface& ui;
};

// What the shell needs of the desktop and the process. The shell owns all of it.
struct ShellPlatform {
    std::unique_ptr<Scheduler> scheduler;
    std::unique_ptr<OverlayFactory> overlays;
    std::unique_ptr<StatusItem> status;
    std::unique_ptr<SmartPause> smart;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<DesktopEvents> desktopEvents;
    HotKeyMaker makeHotKey;
    // Ends the event loop (another copy runs).
    std::function<void()> quit;
    // Seconds since the machine started.
    std::function<double()> uptime;
    // Creation time of the application's folder (seconds since 1970), 0 when unknown.
    std::function<double()> bundleCreated;
};

// The application's spine: it owns the overlays, the status item, the hot key and the smart pause,
// runs the launch sequence, and is the one place that decides whether the snow shows. Main thread only.
class AppDelegate {
public:
    AppDelegate(Settings& settings, ShellServices services, ShellPlatform platform);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate once the launch passed the single-instance check; null before and after.
    static AppDelegate* shared();

    // The launch sequence; `arguments` are the command-line arguments without the program name. The
    // developer switches have had their turn before the application object was made: they need no
    // display.
    void applicationDidFinishLaunching(const QStringList& arguments);
    // Shows the main window (the reopen hand-over, the menu, the launch).
    void userOpened();

    // Pause and fades.
    void togglePause();
    void applyPause();

    // Overlays across displays and workspaces.
    void rebuildOverlays();
    void ensureSpaceOverlays();
    void screensChanged();
    void spaceChanged();
    void occlusionChanged(std::uint32_t windowNumber);
    // Identity text of the display set.
    static QString currentScreenKey();

    // Which views run, and the alpha guard.
    void updateActivity();
    void startAlphaGuard();
    void ensureVisible();

    const std::vector<std::shared_ptr<Overlay>>& overlays() const { return overlays_; }
    bool shownPaused() const { return shownPaused_; }
    int fadeGen() const { return fadeGen_; }
    double lastFade() const { return lastFade_; }
    // The process activity is held while snow animates (no system facility on Linux; kept for the
    // decision and its tests).
    bool holdsActivity() const { return napGuard_; }
    SmartPause& smart() { return *platform_.smart; }

    // Per-workspace overlays kept per display.
    static constexpr int overlaysPerDisplay = 10;

private:
    void fadeIn(double duration);
    void mainTick();
    void sleepGently(const std::shared_ptr<Overlay>& o);
    void setViewPaused(Overlay& o, bool paused);
    void bundleStamp(const QStringList& arguments);
    void showWelcome(int page);
    void makeOverlays();

    Settings& settings_;
    ShellServices services_;
    ShellPlatform platform_;

    bool napGuard_ = false;
    double lastFade_ = 0;
    std::optional<Scheduler::Id> alphaGuard_;
    std::vector<std::shared_ptr<Overlay>> overlays_;
    std::unique_ptr<HotKey> hotKey_;
    bool shownPaused_ = false;
    int fadeGen_ = 0;
    QString screenKey_;
    std::optional<Scheduler::Id> pendingRebuild_;
};

} // namespace flurrin
