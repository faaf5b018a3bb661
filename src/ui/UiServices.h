#pragma once

namespace flurrin {

class LiveWallpaperService;
class LoginItemService;
class NewsService;
class SaverInstallService;
class Settings;
class SupportService;
class UpdaterService;
class WallpaperAgentService;
class WeatherService;

// The settings and services the windows read and drive, by interface; app/ decides which
// implementation serves each.
struct UiServices {
    Settings& settings;
    WeatherService& weather;
    NewsService& news;
    UpdaterService& updater;
    LoginItemService& loginItem;
    LiveWallpaperService& liveWallpaper;
    WallpaperAgentService& wallpaperAgent;
    SupportService& support;
    SaverInstallService& saverInstall;
};

} // namespace flurrin
