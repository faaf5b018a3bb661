// flurrin-saver: the companion screen saver, an xscreensaver display program.

#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "platform/QuitSignals.h"
#include "platform/x11/DisplayCheck.h"
#include "platform/x11/X11ImagePresenter.h"
#include "platform/x11/X11SaverWindow.h"
#include "platform/x11/X11ShmPresenter.h"
#include "saver/SaverArt.h"
#include "saver/SaverOptions.h"
#include "saver/SaverSettings.h"
#include "saver/SaverView.h"
#include "saver/Trace.h"
#include "wallpaper/ThemePictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

using namespace flurrin;

namespace {

const char* usage =
    "Usage: flurrin-saver [--root | --window-id ID | --window] [--version] [--help]\n"
    "\n"
    "Flurrin's screen saver for xscreensaver: the chosen theme's picture for the time of day, falling\n"
    "snow, a growing drift and Santa. Settings come from Flurrin's own settings file.\n"
    "\n"
    "  --root           draw into the window xscreensaver names in XSCREENSAVER_WINDOW\n"
    "  --window-id ID   draw into the window ID (decimal or 0x hexadecimal)\n"
    "  --window         draw into a window of its own (also when no window is named)\n"
    "\n"
    "A window smaller than 640x400 shows the preview.\n"
    "\n"
    "Environment:\n"
    "  FLURRIN_SAVER_AGE=S    start as if the saver had run S seconds (a grown drift)\n"
    "  FLURRIN_SAVER_SANTA=S  send Santa S seconds after start\n"
    "  FLURRIN_SAVER_TRACE=1  print the first frames' time stamps\n";

// The saver's own resources: "resources" beside its "bin" folder, wherever the folder was copied.
ResourceBundle ownBundle() {
    return ResourceBundle(QCoreApplication::applicationDirPath() + QStringLiteral("/../resources"));
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(QString::fromLocal8Bit(argv[i]));
    const SaverOptions options = SaverOptions::parse(arguments, QProcessEnvironment::systemEnvironment());
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (options.version) {
        out << "flurrin-saver " << FLURRIN_VERSION << '\n';
        return 0;
    }
    if (options.help) {
        out << usage;
        return 0;
    }
    if (!options.problem.isEmpty()) {
        err << "flurrin-saver: " << options.problem << '\n';
        return 1;
    }
    for (const QString& a : options.unknown)
        err << "flurrin-saver: ignoring unknown argument " << a << '\n';

    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        err << "flurrin-saver: no X11 display (DISPLAY is not set)\n";
        return 1;
    }
    if (const auto problem = x11DisplayUnreachable(nullptr)) {
        err << "flurrin-saver: cannot reach the X11 display: " << *problem << '\n';
        return 1;
    }
    QGuiApplication app(argc, argv);
    // xscreensaver ends its display program with SIGTERM: through the event loop, so the shared
    // picture is given back before the process goes.
    QuitSignals quitSignals([](int) { QCoreApplication::quit(); });

    QString problem;
    std::unique_ptr<X11SaverWindow> window =
        options.windowId ? X11SaverWindow::adopt(*options.windowId, &problem)
                         : X11SaverWindow::create(QSize(1280, 800), QStringLiteral("Flurrin"), &problem);
    if (!window) {
        err << "flurrin-saver: " << problem << '\n';
        return 1;
    }

    const SaverSettings settings = SaverSettings::read(Defaults::standardPath());
    SaverArt art(ownBundle());
    SaverScene::Services services;
    services.art = &art;
    services.chosenPicture = settings.chosenPicture(art.files(), ThemePictures::legacyNames());
    services.wallpaperCode = settings.wallpaperCode();
    services.cityLat = settings.cityLat();
    services.cityLon = settings.cityLon();
    services.random = &systemRandom();
    services.trace = &Trace::log;

    // Shared memory when the display has it, else the pixels through the connection.
    std::unique_ptr<WindowPresenter> presenter = X11ShmPresenter::create(window->id());
    if (!presenter) presenter = X11ImagePresenter::create(window->id());
    if (!presenter) {
        err << "flurrin-saver: the window cannot show a picture of 32-bit pixels\n";
        return 1;
    }
    SaverView view(*window, std::move(presenter), services,
                   {options.startAge, options.santaDelay, options.traceStamps});
    view.start([] { QCoreApplication::quit(); });
    return app.exec();
}
