#pragma once

#include "platform/DesktopPictures.h"
#include "platform/ProcessRunner.h"
#include "wallpaper/LiveWallpaper.h"
#include "wallpaper/Themes.h"
#include "wallpaper/VeilWindow.h"
#include "wallpaper/WallpaperAgent.h"

#include <memory>

namespace flurrin {

// The live wallpaper as the application and the tick process run it: the theme store, the desktop's
// picture backend, veil windows and the pictures by phase of the day.
struct AppWallpaper {
    AppWallpaper();

    QtProcessRunner processes;
    // The backend of the desktop in use, and those of every other, whose settings may still name our
    // pictures.
    PictureDesktop chosenDesktop;
    std::unique_ptr<DesktopPictures> desktop;
    std::vector<std::unique_ptr<DesktopPictures>> otherDesktops;
    WindowVeils veils;
    Themes themes;
    LiveWallpaper liveWallpaper;
    WallpaperAgent agent;
};

// The --wallpaper-tick process: refreshes the desktop picture once and returns the exit status. Without
// a display there is nothing to refresh: it ends quietly with status 0.
int runWallpaperTick(int& argc, char** argv);

// The picture backend of `desktop`: GNOME, Cinnamon and MATE through gsettings, Xfce through xfconf, KDE
// Plasma through its shell's scripting interface, LXQt and LXDE through their desktop program, and the
// X11 root window where nothing draws over it.
std::unique_ptr<DesktopPictures> makeDesktopPictures(PictureDesktop desktop, ProcessRunner& processes);

// The displays Qt knows, named as the windowing system names them.
std::vector<PictureDisplay> currentDisplays();

} // namespace flurrin
