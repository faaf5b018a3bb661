#pragma once

#include "platform/DesktopPictures.h"
#include "wallpaper/LiveWallpaper.h"
#include "wallpaper/Themes.h"
#include "wallpaper/VeilWindow.h"
#include "wallpaper/fake/FakeWallpaperAgentService.h"

#include <memory>

namespace flurrin {

// The live wallpaper as the application and the tick process run it: the theme store, the desktop's
// picture backend, veil windows and the pictures by phase of the day.
struct AppWallpaper {
    AppWallpaper();

    std::unique_ptr<DesktopPictures> desktop;
    WindowVeils veils;
    Themes themes;
    LiveWallpaper liveWallpaper;
    FakeWallpaperAgentService agent;
};

// The displays Qt knows, named as the windowing system names them.
std::vector<PictureDisplay> currentDisplays();

} // namespace flurrin
