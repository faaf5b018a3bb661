#pragma once

#include "foundation/SerialQueue.h"
#include "services/SaverInstallService.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// Where the screen saver comes from and goes, and how the host is found. Tests point it at scratch
// folders and a scripted host.
struct SaverInstallConfig {
    // The screen-saver folder the application carries ("Flurrin.saver" in its data folder).
    QString source;
    // The installed copy: $XDG_DATA_HOME/Flurrin/Flurrin.saver.
    QString dest;
    // xscreensaver's preferences file: $FLURRIN_WALLPAPER_STORE when set, else ~/.xscreensaver.
    QString store;
    // The store as it was before our first selection.
    QString backup;
    // Finds the screen-saver host; by default xscreensaver on PATH and among the user's processes.
    std::function<SaverHost()> probeHost;

    static SaverInstallConfig standard();
};

// The companion screen saver as an xscreensaver display program: installs the carried folder into the
// user's data folder and selects it in xscreensaver's preferences file. Main thread, except the copy,
// which runs on the service's one serial queue.
class SaverInstall final : public QObject, public SaverInstallService {
public:
    explicit SaverInstall(SaverInstallConfig config = SaverInstallConfig::standard());

    // The executable inside a screen-saver folder.
    static QString program(const QString& bundle);
    // "<size>-<modification time in whole seconds>" of the folder's executable; "0-0" when unreadable.
    static QString stamp(const QString& bundle);
    // The name of our entry in xscreensaver's list.
    static inline const QString displayName = QStringLiteral("Flurrin");

    const SaverInstallConfig& config() const { return config_; }

    bool isInstalled() const override;
    void install(std::function<void(std::optional<QString> error)> done) override;
    void refreshIfInstalled() override;
    bool isSelected() const override;
    bool select() override;
    int idleMinutes() const override;
    SaverHost host() const override { return config_.probeHost(); }
    bool openSettings() override;

    // Waits for queued copies (tests, and before the process ends).
    void waitForCopies() { queue_.waitForDone(); }

private:
    // What the store says, remembered for the file's identity so a poll parses it only after a change.
    struct StoreFacts {
        QString fileStamp;
        bool selected = false;
        int idleMinutes = 0;
    };
    const StoreFacts& facts() const;

    SaverInstallConfig config_;
    SerialQueue queue_{QStringLiteral("flurrin.saver.install")};
    mutable std::optional<StoreFacts> facts_;
};

// The copy itself: `source` into `dest` through a sibling temporary folder that is swapped into place,
// keeping modification times. Returns the error text, none on success. Any thread.
std::optional<QString> copyBundle(const QString& source, const QString& dest);

} // namespace flurrin
