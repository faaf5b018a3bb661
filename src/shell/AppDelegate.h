#pragma once

#include "shell/DesktopEvents.h"
#include "shell/HotKey.h"
#include "shell/LaunchSequence.h"
#include "shell/OverlayFactory.h"
#include "shell/OverlaySet.h"
#include "shell/PauseControl.h"
#include "shell/Scheduler.h"
#include "shell/ShellServices.h"
#include "shell/SingleInstance.h"
#include "shell/SmartPause.h"
#include "shell/StatusItem.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace flurrin {

class Settings;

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

// The application's spine: it owns the platform pieces and wires the shell's parts — the overlays
// across displays and workspaces, the pause with its fades, the launch sequence — to each other and
// to the desktop's events. Main thread only.
class AppDelegate {
public:
    AppDelegate(Settings& settings, ShellServices services, ShellPlatform platform);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The running delegate once the launch passed the single-instance check; null before and after.
    static AppDelegate* shared();

    // The launch; `arguments` are the command-line arguments without the program name. The developer
    // switches have had their turn before the application object was made: they need no display.
    void applicationDidFinishLaunching(const QStringList& arguments);
    // Shows the main window (the reopen hand-over, the menu, the launch).
    void userOpened();

    // The user's pause switch (the hot key, the menu card).
    void togglePause() { pause_.toggle(); }
    // Decides again whether the snow shows (the main window's switches, the language).
    void applyPause() { pause_.apply(); }
    // Closes every overlay and makes one per display.
    void rebuildOverlays();

    OverlaySet& overlays() { return overlays_; }
    PauseControl& pause() { return pause_; }
    SmartPause& smart() { return *platform_.smart; }

private:
    void mainTick();
    void spaceChanged();
    void occlusionChanged(std::uint32_t windowNumber);
    void updateActivity();

    ShellServices services_;
    ShellPlatform platform_;
    OverlaySet overlays_;
    PauseControl pause_;
    LaunchSequence launch_;
    std::unique_ptr<HotKey> hotKey_;
};

} // namespace flurrin
