#pragma once

#include "wallpaper/WallpaperAgentService.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace flurrin {

class LiveWallpaper;
class ProcessRunner;
class Settings;
class Themes;

// The systemd user units that refresh the desktop picture every 600 s while the application is not
// running.
namespace WallpaperUnits {
inline const QString service = QStringLiteral("ua.brisvane.velta.wallpaper.service");
inline const QString timer = QStringLiteral("ua.brisvane.velta.wallpaper.timer");
// $XDG_CONFIG_HOME/systemd/user
QString folder();
// The service running `executable` with "--wallpaper-tick", the folders and display named explicitly;
// none when a value cannot be written into a unit.
std::optional<QString> serviceText(const QString& executable, const QStringList& environment);
QString timerText();
} // namespace WallpaperUnits

// Keeps the agent present exactly while a theme is chosen and time-of-day pictures are on, and runs
// the --wallpaper-tick process mode.
class WallpaperAgent final : public WallpaperAgentService {
public:
    struct Parts {
        Settings& settings;
        LiveWallpaper& liveWallpaper;
        Themes& themes;
        ProcessRunner& processes;
        // The application's executable; empty when it cannot be known.
        QString executable;
        // "NAME=value" entries the tick needs: the XDG folders, the display, the desktop and its session
        // bus.
        QStringList environment;
        // Whether a systemd user manager runs: without one there is no agent.
        std::function<bool()> userManagerRunning;
        // Whether the application runs in this session (the tick then leaves the picture to it).
        std::function<bool()> applicationRunning;
    };

    explicit WallpaperAgent(Parts parts);

    void sync() override;
    int tick() override;

    // The environment the units name: the XDG folders as this process resolves them, the display, the
    // desktop (which chooses the picture backend) and the session bus its tools are reached through.
    static QStringList currentEnvironment();

private:
    void install(const QString& service);
    void remove();
    void systemctl(const QStringList& arguments, std::function<void()> then);
    void finished();

    Parts parts_;
    bool busy_ = false;
    bool again_ = false;
};

} // namespace flurrin
