#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// Whether the screen-saver host, xscreensaver, can start our screen saver.
enum class SaverHost { running, notRunning, notInstalled };

// The companion screen saver's installation and selection.
class SaverInstallService {
public:
    virtual ~SaverInstallService() = default;
    // A copy of the screen saver is installed in the user's folder.
    virtual bool isInstalled() const = 0;
    // Copies the screen saver the application carries into the user's folder in the background,
    // replacing an installed copy; `done` runs on the main thread with the error text, none on success.
    virtual void install(std::function<void(std::optional<QString> error)> done) = 0;
    // Re-installs the screen saver in the background when it is installed and the carried copy differs.
    virtual void refreshIfInstalled() = 0;
    // Our screen saver is the active one.
    virtual bool isSelected() const = 0;
    // Makes our screen saver the active one; false when that failed.
    virtual bool select() = 0;
    // Whole minutes of idle time before the screen saver starts; 0 when none is set or under a minute.
    virtual int idleMinutes() const = 0;
    // Slow (it may look through every process) and safe to ask from any thread.
    virtual SaverHost host() const = 0;
    // Opens the screen-saver host's own settings; false when it could not be started.
    virtual bool openSettings() = 0;
};

} // namespace flurrin
