#include "services/update/AppManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace flurrin {

std::optional<AppManifest> AppManifest::read(const QString& folder) {
    // A manifest is a few dozen bytes; anything much larger is not one.
    constexpr qint64 largest = 64 * 1024;
    QFile file(QDir(folder).filePath(fileName()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest) return std::nullopt;
    const QJsonObject manifest = QJsonDocument::fromJson(file.read(largest)).object();
    const QJsonValue identifier = manifest.value(QLatin1String("identifier"));
    const QJsonValue version = manifest.value(QLatin1String("version"));
    if (!identifier.isString() || !version.isString()) return std::nullopt;
    return AppManifest{identifier.toString(), version.toString()};
}

} // namespace flurrin
