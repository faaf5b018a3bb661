#include "wallpaper/PictureTidy.h"

#include "foundation/Log.h"
#include "wallpaper/PictureStamps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cmath>
#include <sys/stat.h>

namespace flurrin {

void RecentPictures::add(const QString& name, double unixSeconds) {
    const std::lock_guard lock(mutex_);
    set_.insert(name, unixSeconds);
}

void RecentPictures::prune(double before) {
    const std::lock_guard lock(mutex_);
    set_.removeIf([before](const auto& entry) { return entry.value() <= before; });
}

bool RecentPictures::contains(const QString& name) const {
    const std::lock_guard lock(mutex_);
    return set_.contains(name);
}

QSet<QString> RecentPictures::names() const {
    const std::lock_guard lock(mutex_);
    return QSet<QString>(set_.keyBegin(), set_.keyEnd());
}

TidyResult tidyFolder(const QString& folder, const QSet<QString>& inUse, double now, double minAge,
                      PictureStamps& stamps, const RecentPictures& recent) {
    TidyResult result;
    const QDir dir(folder);
    if (!dir.exists()) return result;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        struct stat st {};
        const bool known = ::lstat(QFile::encodeName(entry.filePath()).constData(), &st) == 0;
        // The status change time moves when a file is written, renamed or stamped; its modification
        // time is the stamp, a moment in 2025.
        const double changed =
            known ? static_cast<double>(st.st_ctim.tv_sec) + st.st_ctim.tv_nsec / 1e9 : now;
        if (now - changed < minAge) continue;
        if (name.startsWith(u'.')) {
            if (name.endsWith(QLatin1String(".part"))) QFile::remove(entry.filePath());
            continue;
        }
        if (!name.toLower().endsWith(QLatin1String(".jpg")) || inUse.contains(name) || recent.contains(name))
            continue;
        if (known)
            stamps.recordDeleted(name, static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
        if (QFile::remove(entry.filePath())) {
            ++result.deleted;
            result.bytes += known ? st.st_size : 0;
        }
    }
    stamps.save();
    if (result.deleted > 0)
        systemLog(QStringLiteral("Flurrin wallpapers: tidied %1 old pictures (%2 MB), %3 in use")
                      .arg(result.deleted)
                      .arg(static_cast<double>(result.bytes) / 1e6, 0, 'f', 1)
                      .arg(inUse.size()));
    return result;
}

double secondsFromEnvironment(const char* variable, double fallback) {
    const QByteArray text = qgetenv(variable);
    double value = 0;
    const auto [end, error] = std::from_chars(text.constData(), text.constData() + text.size(), value);
    if (text.isEmpty() || error != std::errc() || end != text.constData() + text.size() ||
        !std::isfinite(value))
        return fallback;
    return value;
}

} // namespace flurrin
