#pragma once

#include "foundation/MakerHost.h"
#include "platform/freedesktop/DesktopOpen.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace flurrin {

// Where the updater asks, what it trusts and how it reaches the system. The defaults serve the
// running application; tests point the feed at a local server and the folders at scratch ones.
struct UpdaterConfig {
    // Root of the maker's web host, without a trailing slash; the feed is <root>/update/linux.json.
    QString feedRoot = makerHost();
    // The running application folder (bin/, share/, app.json).
    QString appFolder = runningAppFolder();
    // The program inside it that a swapped-in version is started with, relative to appFolder.
    QString executable = runningExecutable();
    QString version = QStringLiteral(FLURRIN_VERSION);
    QString identifier = QStringLiteral(FLURRIN_BUNDLE_ID);
    // Base64 of the maker's Ed25519 public key; the build's key unless a test brings its own.
    QByteArray publicKey = builtInPublicKey();
    // Where an installer package is kept: the XDG download folder, else the temporary folder.
    QString downloadsFolder = defaultDownloadsFolder();

    // A feed is a few hundred bytes: a longer answer is not one.
    qint64 largestFeed = 64 * 1024;
    // A check that receives nothing for this long, or takes this long in all, is given up.
    int feedTimeoutMs = 15000;
    int feedDeadlineMs = 60000;
    // A download that receives nothing for this long, or takes this long in all, is given up.
    int downloadStallMs = 60000;
    int downloadDeadlineMs = 60 * 60 * 1000;
    qint64 largestDownload = qint64(512) * 1024 * 1024;
    int firstCheckMs = 2000;
    int periodMs = 6 * 3600 * 1000;
    // After the installer package was handed over, the offer comes back unless something changed.
    int installerPatienceMs = 600 * 1000;
    // The pause between handing over to the swap script and quitting.
    int quitDelayMs = 300;
    // The process the swap script waits for; 0 = this one.
    qint64 swapWaitsFor = 0;

    // Whether this process may create and rename entries in `path`.
    std::function<bool(const QString& path)> writable = &isWritableFolder;
    // Hands a verified installer package to the desktop's installer; false when that cannot start.
    std::function<bool(const QString& package)> openPackage = &flurrin::openWithDesktop;
    // Ends the application after a hand-over to the swap script.
    std::function<void()> quit = &quitApplication;
    // The update's lines of the system log.
    std::function<void(const QString& line)> log = &logToSystem;

    static QString runningAppFolder();
    static QString runningExecutable();
    static QByteArray builtInPublicKey();
    static QString defaultDownloadsFolder();
    static bool isWritableFolder(const QString& path);
    static void quitApplication();
    static void logToSystem(const QString& line);
};

} // namespace flurrin
