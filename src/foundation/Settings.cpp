#include "foundation/Settings.h"

#include "foundation/LiveWeather.h"
#include "foundation/PictureCatalog.h"

#include <cmath>

namespace flurrin {
namespace {

QJsonObject registeredDefaults() {
    return QJsonObject{
        {QStringLiteral("paused"), false},
        {QStringLiteral("weather"), 1},
        {QStringLiteral("wind"), 0.1},
        {QStringLiteral("sweep"), true},
        {QStringLiteral("onWindows"), true},
        {QStringLiteral("layer"), 4},
        {QStringLiteral("santa"), true},
        {QStringLiteral("stars"), true},
        {QStringLiteral("birds"), true},
        {QStringLiteral("amount"), 0.55},
        {QStringLiteral("garland"), false},
        {QStringLiteral("snowfall"), true},
        {QStringLiteral("wallpaperTimes"), true},
        {QStringLiteral("realWeather"), false},
        {QStringLiteral("wallpaper"), 0},
        {QStringLiteral("cityName"), QString()},
        {QStringLiteral("smartPause"), true},
    };
}

const QString wallpaperKey = QStringLiteral("wallpaper");
const QString wallpaperFileKey = QStringLiteral("wallpaperFile");

} // namespace

Settings::Settings(Defaults& defaults)
    : d_(defaults) {
    d_.registerDefaults(registeredDefaults());
}

Settings& Settings::shared() {
    static Settings instance(Defaults::standard());
    return instance;
}

Weather Settings::weather() const {
    return weatherFromRaw(intFor(QStringLiteral("weather"))).value_or(Weather::steady);
}

QString Settings::cityName() const {
    return d_.stringValue(QStringLiteral("cityName")).value_or(QString());
}

void Settings::setDouble(const QString& key, double v) {
    // JSON has no place for NaN or infinities; such a value is not a setting.
    if (std::isfinite(v)) d_.set(key, v);
}

qint64 Settings::wallpaper() {
    std::optional<QString> file = d_.stringValue(wallpaperFileKey);
    if (!file && catalog_) {
        const QStringList legacy = catalog_->legacyFiles();
        const qint64 k = intFor(wallpaperKey) - 100;
        file = (k >= 0 && k < legacy.size()) ? legacy.at(k) : QString();
        d_.set(wallpaperFileKey, *file);
    }
    const auto pictures = catalog_ ? catalog_->pictures() : std::nullopt;
    if (!pictures) return intFor(wallpaperKey);

    qint64 code = 0;
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        if ((*pictures)[i].file == *file) {
            code = 100 + static_cast<qint64>(i);
            break;
        }
    }
    if (code == 0 && !file->isEmpty()) d_.set(wallpaperFileKey, QString());
    if (intFor(wallpaperKey) != code) setInt(wallpaperKey, code);
    return code;
}

void Settings::setWallpaper(qint64 code) {
    const auto pictures = catalog_ ? catalog_->pictures() : std::nullopt;
    if (pictures) {
        const qint64 i = code - 100;
        const bool listed = i >= 0 && i < static_cast<qint64>(pictures->size());
        d_.set(wallpaperFileKey, listed ? (*pictures)[static_cast<std::size_t>(i)].file : QString());
    } else if (code == 0) {
        d_.set(wallpaperFileKey, QString());
    }
    setInt(wallpaperKey, code);
}

Weather Settings::effectiveWeather() const {
    if (liveWeather_ && realWeather()) {
        if (auto live = liveWeather_->weather()) return *live;
    }
    return weather();
}

double Settings::effectiveWind() const {
    if (liveWeather_ && realWeather()) {
        if (auto live = liveWeather_->wind()) return *live;
    }
    switch (effectiveWeather()) {
    case Weather::light:
        return 0.06;
    case Weather::blizzard:
        return 0.7;
    case Weather::steady:
        break;
    }
    return 0.14;
}

} // namespace flurrin
