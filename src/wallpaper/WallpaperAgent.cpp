#include "wallpaper/WallpaperAgent.h"

#include "foundation/AtomicFile.h"
#include "foundation/ConfigQuoting.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "foundation/XdgPaths.h"
#include "platform/ProcessRunner.h"
#include "wallpaper/LiveWallpaper.h"
#include "wallpaper/Themes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>

namespace flurrin {
namespace {

const QString systemctlProgram = QStringLiteral("systemctl");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the event loop for `ms`, so queued completions and timers are served.
void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

namespace WallpaperUnits {

QString folder() {
    return XdgPaths::configHome() + QStringLiteral("/systemd/user");
}

std::optional<QString> serviceText(const QString& executable, const QStringList& environment) {
    const auto program = unitFileWord(executable, true);
    if (!program) return std::nullopt;
    QString text = QStringLiteral("[Unit]\n"
                                  "Description=Flurrin: the desktop picture by the time of day\n"
                                  "\n"
                                  "[Service]\n"
                                  "Type=oneshot\n"
                                  "ExecStart=") +
                   *program + QStringLiteral(" --wallpaper-tick\n");
    for (const QString& entry : environment) {
        const auto value = unitFileWord(entry, false);
        if (!value) return std::nullopt;
        text += QStringLiteral("Environment=") + *value + u'\n';
    }
    // A tick waits at most about 40 s for its blend and veil, then tidies.
    text += QStringLiteral("TimeoutStartSec=120\n"
                           "Nice=10\n"
                           "IOSchedulingClass=idle\n");
    return text;
}

QString timerText() {
    return QStringLiteral("[Unit]\n"
                          "Description=Flurrin: refresh the desktop picture every 10 minutes\n"
                          "\n"
                          "[Timer]\n"
                          "OnActiveSec=600\n"
                          "OnUnitActiveSec=600\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=timers.target\n");
}

} // namespace WallpaperUnits

WallpaperAgent::WallpaperAgent(Parts parts)
    : parts_(std::move(parts)) {}

QStringList WallpaperAgent::currentEnvironment() {
    QStringList entries{QStringLiteral("XDG_CONFIG_HOME=") + XdgPaths::configHome(),
                        QStringLiteral("XDG_DATA_HOME=") + XdgPaths::dataHome(),
                        QStringLiteral("XDG_STATE_HOME=") + XdgPaths::stateHome(),
                        QStringLiteral("XDG_CACHE_HOME=") + XdgPaths::cacheHome()};
    for (const char* name : {"DISPLAY", "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS"})
        if (!qEnvironmentVariableIsEmpty(name))
            entries << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
    // The desktop chooses the picture backend: the tick must choose the one the application chose, also
    // when that was none, whatever the user manager's own environment says.
    entries << QStringLiteral("XDG_CURRENT_DESKTOP=") + qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    return entries;
}

void WallpaperAgent::sync() {
    // One sync at a time; a request meanwhile runs once more with the settings as they are then.
    if (busy_) {
        again_ = true;
        return;
    }
    const bool wanted = parts_.settings.wallpaper() >= 100 && parts_.settings.wallpaperTimes();
    if (parts_.executable.isEmpty()) return;
    const QString servicePath = WallpaperUnits::folder() + u'/' + WallpaperUnits::service;
    if (wanted) {
        if (!parts_.userManagerRunning || !parts_.userManagerRunning()) return;
        const auto service = WallpaperUnits::serviceText(parts_.executable, parts_.environment);
        if (!service) {
            systemLog(QStringLiteral(
                "Flurrin wallpaper agent: the executable's path cannot be written into a unit"));
            return;
        }
        if (readAll(servicePath) == service->toUtf8() &&
            readAll(WallpaperUnits::folder() + u'/' + WallpaperUnits::timer) ==
                WallpaperUnits::timerText().toUtf8())
            return; // up to date; a running timer is left undisturbed
        install(*service);
    } else if (QFile::exists(servicePath)) {
        remove();
    }
}

void WallpaperAgent::install(const QString& service) {
    QDir().mkpath(WallpaperUnits::folder());
    if (!writeFileAtomically(WallpaperUnits::folder() + u'/' + WallpaperUnits::service, service.toUtf8()) ||
        !writeFileAtomically(WallpaperUnits::folder() + u'/' + WallpaperUnits::timer,
                             WallpaperUnits::timerText().toUtf8()))
        return;
    busy_ = true;
    systemctl({QStringLiteral("daemon-reload")}, [this] {
        // Restarting the timer starts its 600 s over with the new unit.
        systemctl({QStringLiteral("enable"), WallpaperUnits::timer}, [this] {
            systemctl({QStringLiteral("restart"), WallpaperUnits::timer}, [this] {
                systemLog(QStringLiteral("Flurrin wallpaper agent installed"));
                finished();
            });
        });
    });
}

void WallpaperAgent::remove() {
    busy_ = true;
    systemctl({QStringLiteral("disable"), QStringLiteral("--now"), WallpaperUnits::timer}, [this] {
        QFile::remove(WallpaperUnits::folder() + u'/' + WallpaperUnits::timer);
        QFile::remove(WallpaperUnits::folder() + u'/' + WallpaperUnits::service);
        systemctl({QStringLiteral("daemon-reload")}, [this] {
            systemLog(QStringLiteral("Flurrin wallpaper agent removed"));
            finished();
        });
    });
}

void WallpaperAgent::systemctl(const QStringList& arguments, std::function<void()> then) {
    // A failed step (the unit was not loaded) is ignored and the next one follows.
    parts_.processes.run(systemctlProgram, QStringList{QStringLiteral("--user")} + arguments,
                         [then = std::move(then)](int, const QByteArray&) { then(); });
}

void WallpaperAgent::finished() {
    busy_ = false;
    if (std::exchange(again_, false)) sync();
}

int WallpaperAgent::tick() {
    if (parts_.applicationRunning && parts_.applicationRunning() &&
        !qEnvironmentVariableIsSet("VELTA_TICK_FORCE"))
        return 0; // the application keeps the picture itself
    LiveWallpaper& wallpaper = parts_.liveWallpaper;
    parts_.themes.setNoDownloads(true);
    wallpaper.applySystemWallpaper();
    QElapsedTimer elapsed;
    elapsed.start();
    // A blend's completion applies again and may start a veil.
    do {
        runFor(200);
    } while ((wallpaper.applying() || wallpaper.blending()) && elapsed.elapsed() < 30'000);
    runFor(300);
    while ((wallpaper.applying() || wallpaper.veiling()) && elapsed.elapsed() < 40'000)
        runFor(100);
    while (wallpaper.setting() && elapsed.elapsed() < 50'000)
        runFor(50);
    bool tidied = false;
    wallpaper.tidy(true, [&tidied] { tidied = true; });
    while (!tidied && elapsed.elapsed() < 60'000)
        runFor(50);
    // The remembered pictures reach the file before the process goes.
    parts_.settings.flush();
    return 0;
}

} // namespace flurrin
