#pragma once

#include "services/fake/FakeLoginItemService.h"
#include "services/fake/FakeNewsService.h"
#include "services/fake/FakeSaverInstallService.h"
#include "services/fake/FakeSupportService.h"
#include "services/fake/FakeUpdaterService.h"
#include "services/fake/FakeWeatherService.h"
#include "shell/AppDelegate.h"
#include "shell/fake/FakeUserInterface.h"
#include "wallpaper/fake/FakeLiveWallpaperService.h"
#include "wallpaper/fake/FakeThemeCatalogService.h"
#include "wallpaper/fake/FakeWallpaperAgentService.h"

namespace flurrin {

// Which implementation serves each interface the shell drives. The in-memory stand-ins serve until
// the real services are built; each one then replaces its stand-in here.
struct AppServices {
    FakeWeatherService weather;
    FakeNewsService news;
    FakeUpdaterService updater;
    FakeSaverInstallService saverInstall;
    FakeLoginItemService loginItem;
    FakeSupportService support;
    FakeLiveWallpaperService liveWallpaper;
    FakeWallpaperAgentService wallpaperAgent;
    FakeThemeCatalogService themes;
    FakeUserInterface ui;

    ShellServices shell() {
        return {weather,        news,   updater, saverInstall, liveWallpaper,
                wallpaperAgent, themes, ui,      loginItem,    support};
    }
};

// The shell's platform on the X11 display Qt is connected to; `quit` ends the event loop.
ShellPlatform x11Platform(Settings& settings, std::function<void()> quit);

} // namespace flurrin
