#include "app/AppWallpaper.h"

#include "foundation/Settings.h"
#include "platform/x11/X11RootPictures.h"
#include "shell/x11/Xcb.h"
#include "wallpaper/PictureNames.h"
#include "wallpaper/PictureStamps.h"
#include "wallpaper/ResourceBundle.h"

#include <QGuiApplication>
#include <QScreen>

namespace flurrin {

std::vector<PictureDisplay> currentDisplays() {
    std::vector<PictureDisplay> displays;
    for (const QScreen* screen : QGuiApplication::screens())
        displays.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    return displays;
}

AppWallpaper::AppWallpaper()
    : desktop(std::make_unique<X11RootPictures>())
    , veils([] {
        xcb_connection_t* c = xcb::connection();
        return c && xcb::compositorRunning(c, xcb::screenNumber());
    })
    , themes(ResourceBundle::builtIn())
    , liveWallpaper(LiveWallpaperParts{Settings::shared(),
                                       themes,
                                       *desktop,
                                       ResourceBundle::builtIn(),
                                       &currentDisplays,
                                       &veils,
                                       {},
                                       PictureNames::folder(),
                                       PictureStamps::standardPath()}) {
    themes.onThemeLanded = [this] { liveWallpaper.applySystemWallpaper(); };
}

} // namespace flurrin
