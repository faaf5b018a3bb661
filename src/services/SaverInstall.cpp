#include "services/SaverInstall.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/OutsideFile.h"
#include "foundation/XdgPaths.h"
#include "services/XScreenSaverFile.h"
#include "wallpaper/ResourceBundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace flurrin {
namespace {

// xscreensaver starts its display programs with this argument and hands the window over in the
// environment.
const QString programArguments = QStringLiteral("--root");
// Written when the store sets no usable idle time, so the screen saver starts at all.
const QString defaultTimeout = QStringLiteral("0:10:00");
// xscreensaver's own file, with every display program listed, is some tens of kilobytes.
constexpr qint64 largestStore = 1024 * 1024;

std::optional<struct stat> statOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    return st;
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Whether one of this user's processes has the command name `name`.
bool userRuns(const QByteArray& name) {
    const uid_t me = ::getuid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (pid.isEmpty() || !pid.front().isDigit()) continue;
        const QString folder = QStringLiteral("/proc/") + pid;
        const auto st = statOf(folder);
        if (!st || st->st_uid != me) continue;
        QFile comm(folder + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name) return true;
    }
    return false;
}

SaverHost probeXScreenSaver() {
    if (QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty())
        return SaverHost::notInstalled;
    return userRuns("xscreensaver") ? SaverHost::running : SaverHost::notRunning;
}

// Copies the files of `from` into the existing folder `to`, keeping each file's modification time.
std::optional<QString> copyTree(const QString& from, const QString& to) {
    const QDir root(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + u'/' + root.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return QStringLiteral("cannot create %1").arg(target);
            continue;
        }
        QFile::remove(target);
        QFile file(path);
        if (!file.copy(target)) return QStringLiteral("cannot copy %1: %2").arg(path, file.errorString());
        const auto st = statOf(path);
        const struct timespec times[2] = {st ? st->st_atim : timespec{0, UTIME_OMIT},
                                          st ? st->st_mtim : timespec{0, UTIME_OMIT}};
        if (::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) != 0)
            return QStringLiteral("cannot keep the time of %1: %2").arg(target, systemError());
    }
    return std::nullopt;
}

} // namespace

SaverInstallConfig SaverInstallConfig::standard() {
    SaverInstallConfig config;
    config.source = ResourceBundle::builtIn().resourcesDir() + QStringLiteral("/Flurrin.saver");
    config.dest = XdgPaths::dataHome() + QStringLiteral("/Flurrin/Flurrin.saver");
    if (qEnvironmentVariableIsSet("FLURRIN_WALLPAPER_STORE")) {
        config.store = qEnvironmentVariable("FLURRIN_WALLPAPER_STORE");
        // A store named for a test keeps its backup beside it, so the user's own backup is never
        // taken from a test copy.
        config.backup = config.store + QStringLiteral(".flurrin-backup");
    } else {
        config.store = QDir::homePath() + QStringLiteral("/.xscreensaver");
        config.backup = XdgPaths::dataHome() + QStringLiteral("/Velta/xscreensaver-backup");
    }
    config.probeHost = &probeXScreenSaver;
    return config;
}

SaverInstall::SaverInstall(SaverInstallConfig config)
    : config_(std::move(config)) {}

QString SaverInstall::program(const QString& bundle) {
    return bundle + QStringLiteral("/bin/flurrin-saver");
}

QString SaverInstall::stamp(const QString& bundle) {
    const auto st = statOf(program(bundle));
    if (!st) return QStringLiteral("0-0");
    return QStringLiteral("%1-%2")
        .arg(static_cast<qint64>(st->st_size))
        .arg(static_cast<qint64>(st->st_mtim.tv_sec));
}

std::optional<QString> copyBundle(const QString& source, const QString& dest) {
    if (!QFileInfo(source).isDir())
        return QStringLiteral("the application carries no screen saver at %1").arg(source);
    const QString parent = QFileInfo(dest).absolutePath();
    if (!QDir().mkpath(parent)) return QStringLiteral("cannot create %1").arg(parent);
    QTemporaryDir temp(parent + u'/' + u'.' + QFileInfo(dest).fileName() + QStringLiteral("-XXXXXX"));
    if (!temp.isValid())
        return QStringLiteral("cannot create a folder in %1: %2").arg(parent, temp.errorString());
    if (auto error = copyTree(source, temp.path())) return error;
    QFile::setPermissions(temp.path(), QFileInfo(source).permissions());

    const QByteArray from = QFile::encodeName(temp.path());
    const QByteArray to = QFile::encodeName(dest);
    // Swapping keeps a complete copy in place at every moment; the temporary folder then holds the old
    // copy and removes it.
    if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink()) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
            return QStringLiteral("cannot replace %1: %2").arg(dest, systemError());
    } else {
        if (::rename(from.constData(), to.constData()) != 0)
            return QStringLiteral("cannot move the copy to %1: %2").arg(dest, systemError());
        temp.setAutoRemove(false);
    }
    return std::nullopt;
}

bool SaverInstall::isInstalled() const {
    return QFileInfo::exists(config_.dest);
}

void SaverInstall::install(std::function<void(std::optional<QString> error)> done) {
    queue_.async([this, source = config_.source, dest = config_.dest, done = std::move(done)] {
        const std::optional<QString> error = copyBundle(source, dest);
        QMetaObject::invokeMethod(
            this,
            [error, done] {
                if (error) dlog([&] { return QStringLiteral("saver: install failed: ") + *error; });
                if (done) done(error);
            },
            Qt::QueuedConnection);
    });
}

void SaverInstall::refreshIfInstalled() {
    if (!isInstalled() || !QFileInfo::exists(config_.source)) return;
    if (stamp(config_.source) == stamp(config_.dest)) return;
    install(nullptr);
}

const SaverInstall::StoreFacts& SaverInstall::facts() const {
    const auto st = statOf(config_.store);
    const QString fileStamp = st ? QStringLiteral("%1:%2:%3.%4")
                                       .arg(st->st_ino)
                                       .arg(static_cast<qint64>(st->st_size))
                                       .arg(static_cast<qint64>(st->st_mtim.tv_sec))
                                       .arg(static_cast<qint64>(st->st_mtim.tv_nsec))
                                 : QString();
    if (facts_ && facts_->fileStamp == fileStamp && st) return *facts_;
    // Asked every 2 s while the screen-saver card shows: a pipe or a device in the store's place must
    // not hold the main thread.
    const OutsideFile file = OutsideFile::read(config_.store, largestStore);
    const XScreenSaverFile prefs(file.status == OutsideFile::Status::read ? file.bytes : QByteArray());
    facts_ = StoreFacts{fileStamp, prefs.selects(program(config_.dest)), prefs.idleMinutes()};
    return *facts_;
}

bool SaverInstall::isSelected() const {
    return facts().selected;
}

int SaverInstall::idleMinutes() const {
    return facts().idleMinutes;
}

bool SaverInstall::select() {
    // An empty path (FLURRIN_WALLPAPER_STORE set but empty) names no file, and its backup would land in
    // the working folder.
    if (config_.store.isEmpty()) return false;
    QFile file(config_.store);
    QByteArray before;
    if (file.exists()) {
        // A store we cannot read is never replaced: the user's settings in it would be lost.
        if (!file.open(QIODevice::ReadOnly)) return false;
        before = file.readAll();
        file.close();
    }
    XScreenSaverFile prefs(before);
    const bool noIdleTime = prefs.idleMinutes() == 0;
    if (!prefs.select(program(config_.dest), displayName, programArguments,
                      noIdleTime ? std::optional(defaultTimeout) : std::nullopt))
        return false;

    // Once only, so the backup keeps the store as it was before our first selection (empty when
    // there was none).
    if (!QFileInfo::exists(config_.backup)) {
        QDir().mkpath(QFileInfo(config_.backup).absolutePath());
        QFile backup(config_.backup);
        if (backup.open(QIODevice::WriteOnly)) backup.write(before);
    }

    if (QString problem; !writeFileAtomically(config_.store, prefs.text(), &problem)) {
        dlog([&] {
            return QStringLiteral("saver: cannot write ") + config_.store + QStringLiteral(": ") + problem;
        });
        return false;
    }
    return true;
}

bool SaverInstall::openSettings() {
    for (const char* name : {"xscreensaver-settings", "xscreensaver-demo"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty()) return QProcess::startDetached(path, {});
    }
    return false;
}

} // namespace flurrin
