#include "app/AppServices.h"
#include "app/DeveloperSwitches.h"
#include "desktop/Desktop.h"
#include "foundation/Log.h"
#include "foundation/NotificationBus.h"
#include "foundation/Settings.h"
#include "platform/QuitSignals.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/X11Desktop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

using namespace flurrin;

namespace {

const char* usage =
    "Usage: flurrin [--version] [--help] [--wallpaper-tick]\n"
    "\n"
    "Snow that falls over the desktop: starts in the system tray and lets it snow over every\n"
    "display. Control-Alt-S pauses and resumes the snow.\n"
    "\n"
    "  --wallpaper-tick  set the desktop picture for the time of day once and exit (what the\n"
    "                    systemd user timer runs while Flurrin is not running)\n"
    "\n"
    "Developer switches (environment):\n"
    "  FLURRIN_WALLPAPER_STORE=FILE  select the screen saver in FILE (an xscreensaver preferences\n"
    "                   file) and print whether it was selected before and after\n"
    "  VELTA_PHASES=1   print today's phases of the day every half hour and exit\n"
    "  VELTA_ART_EXPORT=DIR  write the drawn textures as PNG files into DIR and exit\n"
    "  VELTA_MAIN_SNAPSHOT=FILE  render the main window (760 wide, VELTA_SNAPSHOT_H high, 1500 by\n"
    "                   default) into the PNG file FILE and exit\n"
    "  VELTA_WELCOME_SNAPSHOT=FILE  render page VELTA_GUIDE_PAGE (0 by default) of the welcome guide\n"
    "                   into the PNG file FILE and exit\n"
    "  VELTA_GUIDE_PAGE=N  open the welcome guide at page N (0 to 5) a second after start\n"
    "  VELTA_SNAPSHOT=DIR  write six pictures of the painted village today into DIR and exit\n"
    "  VELTA_DEBUG=1    write debug lines to standard error\n"
    "  VELTA_LANG=xx    force the interface language (uk en de pl es fr it)\n"
    "  VELTA_NO_WINDOW=1  open no main window at launch\n"
    "  VELTA_FAKE_PAUSE=video|call|battery  the smart pause hides the snow for that reason\n"
    "  VELTA_TICK_FORCE=1  let --wallpaper-tick run beside the running application\n"
    "  VELTA_TIDY_DELAY=S, VELTA_TIDY_AGE=S  seconds before tidying old desktop pictures (120) and\n"
    "                    the age below which a picture is never deleted (900)\n";

bool hasArgument(int argc, char** argv, const char* wanted) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], wanted) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QTextStream out(stdout);
    if (hasArgument(argc, argv, "--version")) {
        out << "Flurrin " << FLURRIN_VERSION << '\n';
        return 0;
    }
    if (hasArgument(argc, argv, "--help") || hasArgument(argc, argv, "-h")) {
        out << usage;
        return 0;
    }
    // Only the desktop picture: no status item, no overlays, no services.
    if (hasArgument(argc, argv, "--wallpaper-tick")) return runWallpaperTick(argc, argv);
    // The developer switches print or render and end the process before any window or service exists.
    if (const auto status = runDeveloperSwitch(out, argc, argv)) {
        out.flush();
        return *status;
    }

    // The overlays, the hot key and the workspaces are X11's; under Wayland this runs through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
    if (qgetenv("QT_QPA_PLATFORM") == "xcb") {
        // Qt's platform plugin aborts without a display; autostart may run before X is ready.
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            QTextStream(stderr) << "flurrin: no X11 display (DISPLAY is not set)\n";
            return 1;
        }
        if (const auto problem = x11DisplayUnreachable(nullptr)) {
            QTextStream(stderr) << "flurrin: cannot reach the X11 display \"" << qgetenv("DISPLAY")
                                << "\": " << *problem << '\n';
            return 1;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Flurrin"));
    QApplication::setApplicationVersion(QStringLiteral(FLURRIN_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // The session ending, Control-C or a service stop: the normal quit, so nothing is lost.
    QuitSignals quitSignals([](int) { QCoreApplication::quit(); });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            NotificationBus::shared().post(NotificationBus::applicationActive);
    });

    // A desktop entry or a session manager may pass more than we know, and a person may mistype:
    // say so and go on. Qt's own options are gone from the list by now.
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (const QString& a : args)
        if (a != QStringLiteral("--updated"))
            tellUser(QStringLiteral("flurrin: ignoring unknown argument \"%1\" (flurrin --help lists the "
                                    "arguments)")
                         .arg(a));

    if (auto sources = X11Desktop::open())
        Desktop::install(std::move(*sources));
    else
        systemLog(
            QStringLiteral("Could not read the desktop's windows: the snow settles on the ground only."));

    AppServices services;
    Settings::shared().connectLiveWeather(&services.weather);
    Settings::shared().connectPictureCatalog(&services.wallpaper.liveWallpaper);
    AppDelegate delegate(Settings::shared(), services.shell(),
                         x11Platform(Settings::shared(), services.scenes, [] { QCoreApplication::quit(); }));
    QTimer::singleShot(0, &app, [&] { delegate.applicationDidFinishLaunching(args); });
    const int status = app.exec();
    // Writes still waiting in a burst reach the file before the process goes.
    Settings::shared().flush();
    return status;
}
