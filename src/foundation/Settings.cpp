#include "foundation/Settings.h"

#include "foundation/LiveWeather.h"
#include "foundation/PictureCatalog.h"

#include <cmath>

namespace flurrin {

Settings::Settings(Defaults& defaults)
    : d_(defaults) {}

Settings& Settings::shared() {
    static Settings instance(Defaults::standard());
    return instance;
}

bool Settings::value(const BoolSetting& s) const {
    const QJsonValue v = d_.storedValue(s.key);
    return v.isBool() ? v.toBool() : s.fallback;
}

qint64 Settings::value(const IntSetting& s) const {
    const QJsonValue v = d_.storedValue(s.key);
    if (!v.isDouble()) return s.fallback;
    const double d = v.toDouble();
    // A fraction is a value of another type. Compared as doubles first: converting a double beyond
    // the integer range is undefined.
    if (d != std::trunc(d) || !(d >= static_cast<double>(s.min) && d <= static_cast<double>(s.max)) ||
        std::abs(d) > 9.2e18)
        return s.fallback;
    return static_cast<qint64>(d);
}

double Settings::value(const DoubleSetting& s) const {
    const QJsonValue v = d_.storedValue(s.key);
    const double d = v.toDouble(s.fallback);
    return v.isDouble() && d >= s.min && d <= s.max ? d : s.fallback;
}

QString Settings::value(const StringSetting& s) const {
    return d_.storedValue(s.key).toString();
}

QJsonObject Settings::value(const ObjectSetting& s) const {
    return d_.storedValue(s.key).toObject();
}

void Settings::set(const BoolSetting& s, bool v) {
    d_.set(s.key.toString(), v);
}

void Settings::set(const IntSetting& s, qint64 v) {
    if (v >= s.min && v <= s.max) d_.set(s.key.toString(), v);
}

void Settings::set(const DoubleSetting& s, double v) {
    // NaN fails both comparisons: JSON has no place for it, and it is no setting.
    if (v >= s.min && v <= s.max) d_.set(s.key.toString(), v);
}

void Settings::set(const StringSetting& s, const QString& v) {
    d_.set(s.key.toString(), v);
}

void Settings::set(const ObjectSetting& s, const QJsonObject& v) {
    d_.set(s.key.toString(), v);
}

Weather Settings::weather() const {
    return weatherFromRaw(value(SettingKeys::weather)).value_or(Weather::steady);
}

qint64 Settings::wallpaper() {
    const auto pictures = catalog_ ? catalog_->pictures() : std::nullopt;
    if (pictures && unresolvedWallpaper_) setWallpaper(*std::exchange(unresolvedWallpaper_, std::nullopt));

    const QJsonValue storedFile = d_.storedValue(SettingKeys::wallpaperFile.key);
    QString file = storedFile.toString();
    if (!storedFile.isString() && catalog_) {
        // An old numeric choice: index k of the legacy list stands for the code 100 + k.
        const QStringList legacy = catalog_->legacyFiles();
        const qint64 k = value(SettingKeys::wallpaper) - 100;
        file = k >= 0 && k < legacy.size() ? legacy.at(k) : QString();
        set(SettingKeys::wallpaperFile, file);
    }
    if (!pictures) return value(SettingKeys::wallpaper);

    qint64 code = 0;
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        if ((*pictures)[i].file == file) {
            code = 100 + static_cast<qint64>(i);
            break;
        }
    }
    if (code == 0 && !file.isEmpty()) set(SettingKeys::wallpaperFile, QString());
    if (value(SettingKeys::wallpaper) != code) set(SettingKeys::wallpaper, code);
    return code;
}

void Settings::setWallpaper(qint64 code) {
    const auto pictures = catalog_ ? catalog_->pictures() : std::nullopt;
    QString file;
    unresolvedWallpaper_.reset();
    if (pictures) {
        const qint64 i = code - 100;
        if (i >= 0 && i < static_cast<qint64>(pictures->size()))
            file = (*pictures)[static_cast<std::size_t>(i)].file;
    } else if (code != 0) {
        // Which picture the code names is known only once a catalogue is; an empty identifier keeps
        // the code from being read as an old numeric choice meanwhile.
        unresolvedWallpaper_ = code;
    }
    set(SettingKeys::wallpaperFile, file);
    set(SettingKeys::wallpaper, code);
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
