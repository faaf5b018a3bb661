#include "wallpaper/PictureNames.h"

#include "foundation/XdgPaths.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace flurrin::PictureNames {

QString folder() {
    return XdgPaths::dataHome() + QStringLiteral("/Velta/Wallpapers");
}

bool isGenerated(const QString& path, const QString& folder) {
    return path.contains(marker) || QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

QString tag(const QString& sourcePath) {
    const QFileInfo info(sourcePath);
    const qint64 size = info.isFile() ? info.size() : 0;
    return QString::number(size, 36);
}

QString copyName(const QString& id, const QString& slot, const QString& tag) {
    return id + u'-' + slot + u'-' + tag + QStringLiteral(".jpg");
}

QString blendName(const QString& id, const QString& from, const QString& to, double fraction,
                  const QString& tagFrom, const QString& tagTo) {
    const int percent = static_cast<int>(std::lround(fraction * 100));
    return id + u'-' + from + u'-' + to + u'-' + QString::number(percent) + u'-' + tagFrom + tagTo +
           QStringLiteral(".jpg");
}

QString workingName(const QString& name) {
    return u'.' + name + QStringLiteral(".part");
}

} // namespace flurrin::PictureNames
