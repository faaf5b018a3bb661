#include "saver/SaverSettings.h"

#include "foundation/Settings.h"

#include <QFile>
#include <QJsonDocument>
#include <cmath>
#include <limits>

namespace flurrin {
namespace {

// The settings file holds a few dozen keys; anything far larger is not ours.
constexpr qint64 largestFile = 1 << 20;

double inRange(double value, const DoubleSetting& setting) {
    return value >= setting.min && value <= setting.max ? value : setting.fallback;
}

} // namespace

SaverSettings::SaverSettings(QJsonObject values)
    : values_(std::move(values)) {}

SaverSettings SaverSettings::read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return SaverSettings();
    const QByteArray bytes = file.read(largestFile + 1);
    if (bytes.size() > largestFile) return SaverSettings();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return SaverSettings(document.isObject() ? document.object() : QJsonObject());
}

double SaverSettings::num(QStringView key) const {
    const QJsonValue value = values_.value(key);
    if (value.isBool()) return value.toBool() ? 1 : 0;
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : 0;
}

double SaverSettings::cityLat() const {
    return inRange(num(SettingKeys::cityLat.key), SettingKeys::cityLat);
}

double SaverSettings::cityLon() const {
    return inRange(num(SettingKeys::cityLon.key), SettingKeys::cityLon);
}

std::optional<QString> SaverSettings::wallpaperFile() const {
    const QJsonValue value = values_.value(SettingKeys::wallpaperFile.key);
    if (!value.isString()) return std::nullopt;
    return value.toString();
}

qint64 SaverSettings::wallpaperCode() const {
    const double whole = std::trunc(num(SettingKeys::wallpaper.key));
    // 2^63: the doubles from here up do not fit; those at the bottom leave no room to take 100 from.
    constexpr double top = 9223372036854775808.0;
    if (!(whole > -top && whole < top)) return 0;
    const auto code = static_cast<qint64>(whole);
    return code >= std::numeric_limits<qint64>::min() + 100 ? code : 0;
}

std::optional<int> SaverSettings::chosenPicture(const QStringList& files, const QStringList& legacy) const {
    QString name;
    if (const auto file = wallpaperFile()) {
        name = *file;
    } else {
        const qint64 k = wallpaperCode() - 100;
        if (k >= 0 && k < legacy.size()) name = legacy[static_cast<qsizetype>(k)];
    }
    const qsizetype index = files.indexOf(name);
    if (index < 0) return std::nullopt;
    return static_cast<int>(index);
}

} // namespace flurrin
