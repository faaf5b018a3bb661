#include "app/AppServices.h"
#include "platform/freedesktop/LogindInhibitors.h"
#include "platform/freedesktop/ProcProcessTable.h"
#include "platform/freedesktop/SystemPower.h"
#include "platform/x11/X11ScreenSaver.h"
#include "shell/DBusSingleInstance.h"
#include "shell/QtScheduler.h"
#include "shell/QtShellDialogs.h"
#include "shell/SmartPauseMonitor.h"
#include "shell/TrayStatusItem.h"
#include "shell/x11/X11DesktopEvents.h"
#include "shell/x11/X11HotKey.h"
#include "shell/x11/X11OverlayFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace flurrin {

namespace {

// Seconds since boot from /proc/uptime; 0 when it cannot be read.
double systemUptime() {
    QFile f(QStringLiteral("/proc/uptime"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    bool ok = false;
    const double seconds = f.readLine().split(' ').value(0).toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds >= 0 ? seconds : 0;
}

// When the application's folder (the one holding bin/) was made, 0 when the file system does not say.
double applicationFolderCreated() {
    const QFileInfo folder(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("..")));
    const QDateTime born = folder.birthTime();
    return born.isValid() ? static_cast<double>(born.toMSecsSinceEpoch()) / 1000.0 : 0;
}

} // namespace

ShellPlatform x11Platform(Settings& settings, AppScenes& scenes, std::function<void()> quit) {
    return ShellPlatform{
        std::make_unique<QtScheduler>(),
        std::make_unique<X11OverlayFactory>([&scenes] { return scenes.services(); }),
        std::make_unique<TrayStatusItem>(),
        std::make_unique<SmartPauseMonitor>(
            settings, SmartPauseSources{std::make_unique<SystemPower>(), std::make_unique<LogindInhibitors>(),
                                        std::make_unique<ProcProcessTable>()}),
        std::make_unique<DBusSingleInstance>(),
        std::make_unique<X11DesktopEvents>(),
        &X11HotKey::controlAltS,
        quit,
        &systemUptime,
        &applicationFolderCreated,
        std::make_unique<X11ScreenSaver>(),
        std::make_unique<QtShellDialogs>()};
}

} // namespace flurrin
