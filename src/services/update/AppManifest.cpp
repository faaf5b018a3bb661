#include "services/update/AppManifest.h"

#include "foundation/OutsideFile.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

namespace flurrin {

std::optional<AppManifest> AppManifest::read(const QString& folder) {
    // A manifest is a few dozen bytes; anything much larger is not one.
    constexpr qint64 largest = 64 * 1024;
    const OutsideFile file = OutsideFile::read(QDir(folder).filePath(fileName()), largest);
    if (file.status != OutsideFile::Status::read) return std::nullopt;
    return parse(file.bytes);
}

std::optional<AppManifest> AppManifest::parse(const QByteArray& bytes) {
    const QJsonObject manifest = QJsonDocument::fromJson(bytes).object();
    const QJsonValue identifier = manifest.value(QLatin1String("identifier"));
    const QJsonValue version = manifest.value(QLatin1String("version"));
    if (!identifier.isString() || !version.isString()) return std::nullopt;
    return AppManifest{identifier.toString(), version.toString()};
}

} // namespace flurrin
