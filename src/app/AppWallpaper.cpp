#include "app/AppWallpaper.h"

#include "foundation/Settings.h"
#include "foundation/XdgPaths.h"
#include "platform/freedesktop/GSettingsPictures.h"
#include "platform/freedesktop/PcmanfmPictures.h"
#include "platform/freedesktop/PlasmaPictures.h"
#include "platform/freedesktop/XfcePictures.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/X11RootPictures.h"
#include "platform/x11/Xcb.h"
#include "wallpaper/PictureNames.h"
#include "wallpaper/PictureStamps.h"
#include "wallpaper/ResourceBundle.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace flurrin {
namespace {

const QString applicationId = QStringLiteral(FLURRIN_BUNDLE_ID);

// The application claims its name on the session bus, or without a bus holds a lock file in the
// runtime folder.
bool applicationRunning() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) return bus.interface()->isServiceRegistered(applicationId);
    const QString runtime = XdgPaths::runtimeDir();
    if (runtime.isEmpty()) return false;
    const int fd =
        ::open(QFile::encodeName(runtime + u'/' + applicationId + QStringLiteral(".lock")).constData(),
               O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool userManagerRunning() {
    const QString runtime = XdgPaths::runtimeDir();
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/systemd/private"));
}

} // namespace

std::unique_ptr<DesktopPictures> makeDesktopPictures(PictureDesktop desktop, ProcessRunner& processes) {
    switch (desktop) {
    case PictureDesktop::gnome:
        return std::make_unique<GSettingsPictures>(processes, GSettingsPictures::gnome());
    case PictureDesktop::cinnamon:
        return std::make_unique<GSettingsPictures>(processes, GSettingsPictures::cinnamon());
    case PictureDesktop::mate:
        return std::make_unique<GSettingsPictures>(processes, GSettingsPictures::mate());
    case PictureDesktop::xfce:
        return std::make_unique<XfcePictures>(processes);
    case PictureDesktop::plasma:
        return std::make_unique<PlasmaPictures>(processes, PlasmaPictures::standardConfigFile());
    case PictureDesktop::lxqt:
        return std::make_unique<PcmanfmPictures>(processes, PcmanfmPictures::lxqt(),
                                                 PcmanfmPictures::standardConfigFolders());
    case PictureDesktop::lxde:
        return std::make_unique<PcmanfmPictures>(processes, PcmanfmPictures::lxde(),
                                                 PcmanfmPictures::standardConfigFolders());
    case PictureDesktop::x11Root:
        break;
    }
    return std::make_unique<X11RootPictures>();
}

std::vector<PictureDisplay> currentDisplays() {
    std::vector<PictureDisplay> displays;
    for (const QScreen* screen : QGuiApplication::screens())
        displays.push_back({screen->name(), screen->geometry(), screen->devicePixelRatio()});
    return displays;
}

namespace {

std::vector<std::unique_ptr<DesktopPictures>> otherDesktopsThan(PictureDesktop chosen,
                                                                ProcessRunner& processes) {
    std::vector<std::unique_ptr<DesktopPictures>> others;
    for (const PictureDesktop desktop : everyPictureDesktop)
        if (desktop != chosen) others.push_back(makeDesktopPictures(desktop, processes));
    return others;
}

std::vector<DesktopPictures*> pointers(const std::vector<std::unique_ptr<DesktopPictures>>& owned) {
    std::vector<DesktopPictures*> raw;
    for (const auto& p : owned)
        raw.push_back(p.get());
    return raw;
}

} // namespace

AppWallpaper::AppWallpaper()
    : chosenDesktop(pictureDesktopFor(qEnvironmentVariable("XDG_CURRENT_DESKTOP")))
    , desktop(makeDesktopPictures(chosenDesktop, processes))
    , otherDesktops(otherDesktopsThan(chosenDesktop, processes))
    , veils([] {
        xcb_connection_t* c = xcb::qtConnection();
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
                                       PictureStamps::standardPath(),
                                       pointers(otherDesktops)})
    , agent(WallpaperAgent::Parts{
          Settings::shared(), liveWallpaper, themes, processes, QCoreApplication::applicationFilePath(),
          WallpaperAgent::currentEnvironment(), &userManagerRunning, &applicationRunning}) {
    themes.onThemeLanded = [this] { liveWallpaper.applySystemWallpaper(); };
}

} // namespace flurrin

namespace flurrin {

int runWallpaperTick(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb" &&
        (qEnvironmentVariableIsEmpty("DISPLAY") || x11DisplayUnreachable(nullptr)))
        return 0;
    // A GUI application without an event loop of its own: the veils are its only windows.
    const QGuiApplication app(argc, argv);
    AppWallpaper wallpaper;
    Settings::shared().connectPictureCatalog(&wallpaper.liveWallpaper);
    return wallpaper.agent.tick();
}

} // namespace flurrin
