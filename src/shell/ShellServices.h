#pragma once

namespace flurrin {

class LiveWallpaperService;
class NewsService;
class SaverInstallService;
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

} // namespace flurrin
