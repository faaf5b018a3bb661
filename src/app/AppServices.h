#pragma once

#include "app/AppScenes.h"
#include "app/AppWallpaper.h"
#include "foundation/Settings.h"
#include "services/LoginItem.h"
#include "services/News.h"
#include "services/RealWeather.h"
#include "services/SaverInstall.h"
#include "services/Support.h"
#include "services/update/Updater.h"
#include "shell/AppDelegate.h"
#include "ui/QtUserInterface.h"

namespace flurrin {

// Which implementation serves each interface the shell and the windows drive.
struct AppServices {
    RealWeather& weather = RealWeather::shared();
    News news{Settings::shared()};
    Updater updater;
    SaverInstall saverInstall;
    LoginItem loginItem = LoginItem::standard();
    Support support{SupportDesk::desktop()};
    AppWallpaper wallpaper;
    QtUserInterface ui{UiServices{Settings::shared(), weather, news, updater, loginItem,
                                  wallpaper.liveWallpaper, wallpaper.agent, support, saverInstall}};
    AppScenes scenes{Settings::shared()};

    ShellServices shell() {
        return {weather,          news, updater,   saverInstall, wallpaper.liveWallpaper, wallpaper.agent,
                wallpaper.themes, ui,   loginItem, support};
    }
};

// The shell's platform on the X11 display Qt is connected to, its overlays showing scenes made with
// `scenes`; `quit` ends the event loop.
ShellPlatform x11Platform(Settings& settings, AppScenes& scenes, std::function<void()> quit);

} // namespace flurrin
