#include "services/update/UpdaterConfig.h"

#include "foundation/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

namespace flurrin {

QString UpdaterConfig::runningAppFolder() {
    // The executable lives in <folder>/bin; the path Qt reports has its links resolved.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
}

QString UpdaterConfig::runningExecutable() {
    return QDir(runningAppFolder()).relativeFilePath(QCoreApplication::applicationFilePath());
}

QByteArray UpdaterConfig::builtInPublicKey() {
    return QByteArrayLiteral(FLURRIN_UPDATE_PUBLIC_KEY);
}

QString UpdaterConfig::defaultDownloadsFolder() {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return downloads.isEmpty() ? QDir::tempPath() : downloads;
}

bool UpdaterConfig::isWritableFolder(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

void UpdaterConfig::quitApplication() {
    QCoreApplication::quit();
}

void UpdaterConfig::logToSystem(const QString& line) {
    systemLog(line);
}

} // namespace flurrin
