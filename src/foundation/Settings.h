#pragma once

#include "foundation/Defaults.h"
#include "foundation/Weather.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>
#include <functional>
#include <limits>

namespace flurrin {

class LiveWeather;
class PictureCatalog;

// The declaration of one setting: its key, its default and the values it may hold. A stored value of
// another type, or outside the range, reads as the default; a setter given a value outside the range
// stores nothing.
struct BoolSetting {
    QStringView key;
    bool fallback;
};
struct IntSetting {
    QStringView key;
    qint64 fallback;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();
};
struct DoubleSetting {
    QStringView key;
    double fallback;
    double min = -std::numeric_limits<double>::max();
    double max = std::numeric_limits<double>::max();
};
struct StringSetting {
    QStringView key;
};
// A JSON object kept whole under one key (a map from names to values); anything else reads as empty.
struct ObjectSetting {
    QStringView key;
};

// Every key of the store, declared once.
namespace SettingKeys {
inline constexpr BoolSetting paused{u"paused", false};
// The snow mode: Weather's raw values.
inline constexpr IntSetting weather{u"weather", 1, 0, 2};
// The wind slider of the main window.
inline constexpr DoubleSetting wind{u"wind", 0.1, -1, 1};
inline constexpr BoolSetting sweep{u"sweep", true};
inline constexpr BoolSetting onWindows{u"onWindows", true};
// How the overlay windows are layered, 0 ... 4. Other values are kept: the overlay reads them as
// mode 0, not as the default.
inline constexpr IntSetting layer{u"layer", 4};
inline constexpr BoolSetting santa{u"santa", true};
inline constexpr BoolSetting stars{u"stars", true};
inline constexpr BoolSetting birds{u"birds", true};
// The snow-amount slider of the main window.
inline constexpr DoubleSetting amount{u"amount", 0.55, 0, 1};
inline constexpr BoolSetting garland{u"garland", false};
inline constexpr BoolSetting snowfall{u"snowfall", true};
inline constexpr BoolSetting wallpaperTimes{u"wallpaperTimes", true};
inline constexpr BoolSetting realWeather{u"realWeather", false};
// 0 none, 100 + i the picture at index i of the catalogue.
inline constexpr IntSetting wallpaper{u"wallpaper", 0, 0};
inline constexpr StringSetting cityName{u"cityName"};
inline constexpr BoolSetting smartPause{u"smartPause", true};
// The chosen city in degrees; both 0: no city.
inline constexpr DoubleSetting cityLat{u"cityLat", 0, -90, 90};
inline constexpr DoubleSetting cityLon{u"cityLon", 0, -180, 180};
// 0 automatic, 1 thirty frames per second, 2 sixty.
inline constexpr IntSetting fpsMode{u"fpsMode", 0, 0, 2};
// The year whose New-Year fireworks were shown; 0 never.
inline constexpr IntSetting fireworksYear{u"fireworksYear", 0, 0};
// The theme identifier of the chosen picture, in step with `wallpaper`; absent before the first
// migration of an old numeric choice.
inline constexpr StringSetting wallpaperFile{u"wallpaperFile"};

// ---- what the application remembers for itself ----
// The interface language's code, or "auto" to follow the system.
inline constexpr StringSetting language{u"language"};
// The welcome guide was shown at a first launch; cleared when a new copy of the application arrives.
inline constexpr BoolSetting welcomed{u"welcomed", false};
// When the application's folder was made, at the last launch (seconds since 1970; 0 unknown).
inline constexpr DoubleSetting bundleStamp{u"bundleStamp", 0};
// The user started the snow from the welcome guide.
inline constexpr BoolSetting guideSeen{u"guideSeen", false};
// The id of the news the user closed last.
inline constexpr StringSetting newsDismissed{u"newsDismissed"};
// The evening slot of the last evening fireworks ("2025-12-24"), shared by every run.
inline constexpr StringSetting eveningFireworks{u"eveningFireworks"};
// Display id -> the user's own desktop picture before ours replaced it: the file it showed, or, where
// the desktop keeps more with it, {"path", "pictures", "options"} as DesktopPicture holds them.
inline constexpr ObjectSetting originalWallpapers{u"originalWallpapers"};
// The main window's frame as the windowing toolkit saves it (base64), restored when it opens again.
inline constexpr StringSetting mainWindowFrame{u"VeltaMain2"};
} // namespace SettingKeys

// The user's preferences, over the shared defaults file. Every property reads its key on every access
// and writes it on every assignment; the defaults hold the values in memory, so a read is cheap. A
// feature that must react to a change observes its setting instead of reading it every frame.
class Settings {
public:
    explicit Settings(Defaults& defaults);

    // The process's store over Defaults::standard().
    static Settings& shared();

    // app/ connects the real weather and the picture catalogue; either may stay null.
    void connectLiveWeather(const LiveWeather* liveWeather) { liveWeather_ = liveWeather; }
    void connectPictureCatalog(const PictureCatalog* catalog) { catalog_ = catalog; }

    Defaults& defaults() const { return d_; }
    // Writes the changes still waiting for their delayed write; the application calls it on quit.
    void flush() { d_.flush(); }
    // The connected real weather, or null.
    const LiveWeather* liveWeather() const { return liveWeather_; }

    // Calls `onChange` whenever the setting changes, in this process or another (Defaults::observe);
    // the id ends it through defaults().unobserve().
    template <class Setting> int observe(const Setting& setting, std::function<void()> onChange) {
        return d_.observe([key = setting.key, onChange = std::move(onChange)](const QString& changed) {
            if (changed == key) onChange();
        });
    }

    // The shared routines behind the properties: the stored value when it is valid, else the default.
    bool value(const BoolSetting& s) const;
    qint64 value(const IntSetting& s) const;
    double value(const DoubleSetting& s) const;
    QString value(const StringSetting& s) const;
    QJsonObject value(const ObjectSetting& s) const;
    void set(const BoolSetting& s, bool v);
    void set(const IntSetting& s, qint64 v);
    void set(const DoubleSetting& s, double v);
    void set(const StringSetting& s, const QString& v);
    void set(const ObjectSetting& s, const QJsonObject& v);

    bool paused() const { return value(SettingKeys::paused); }
    void setPaused(bool v) { set(SettingKeys::paused, v); }
    Weather weather() const;
    void setWeather(Weather w) { set(SettingKeys::weather, rawValue(w)); }
    double wind() const { return value(SettingKeys::wind); }
    void setWind(double v) { set(SettingKeys::wind, v); }
    bool sweep() const { return value(SettingKeys::sweep); }
    void setSweep(bool v) { set(SettingKeys::sweep, v); }
    bool onWindows() const { return value(SettingKeys::onWindows); }
    void setOnWindows(bool v) { set(SettingKeys::onWindows, v); }
    qint64 layer() const { return value(SettingKeys::layer); }
    void setLayer(qint64 v) { set(SettingKeys::layer, v); }
    bool santa() const { return value(SettingKeys::santa); }
    void setSanta(bool v) { set(SettingKeys::santa, v); }
    bool stars() const { return value(SettingKeys::stars); }
    void setStars(bool v) { set(SettingKeys::stars, v); }
    bool birds() const { return value(SettingKeys::birds); }
    void setBirds(bool v) { set(SettingKeys::birds, v); }
    double amount() const { return value(SettingKeys::amount); }
    void setAmount(double v) { set(SettingKeys::amount, v); }
    bool garland() const { return value(SettingKeys::garland); }
    void setGarland(bool v) { set(SettingKeys::garland, v); }
    bool snowfall() const { return value(SettingKeys::snowfall); }
    void setSnowfall(bool v) { set(SettingKeys::snowfall, v); }
    bool wallpaperTimes() const { return value(SettingKeys::wallpaperTimes); }
    void setWallpaperTimes(bool v) { set(SettingKeys::wallpaperTimes, v); }
    bool realWeather() const { return value(SettingKeys::realWeather); }
    void setRealWeather(bool v) { set(SettingKeys::realWeather, v); }
    QString cityName() const { return value(SettingKeys::cityName); }
    void setCityName(const QString& v) { set(SettingKeys::cityName, v); }
    bool smartPause() const { return value(SettingKeys::smartPause); }
    void setSmartPause(bool v) { set(SettingKeys::smartPause, v); }
    double cityLat() const { return value(SettingKeys::cityLat); }
    void setCityLat(double v) { set(SettingKeys::cityLat, v); }
    double cityLon() const { return value(SettingKeys::cityLon); }
    void setCityLon(double v) { set(SettingKeys::cityLon, v); }
    qint64 fpsMode() const { return value(SettingKeys::fpsMode); }
    void setFpsMode(qint64 v) { set(SettingKeys::fpsMode, v); }
    qint64 fireworksYear() const { return value(SettingKeys::fireworksYear); }
    void setFireworksYear(qint64 v) { set(SettingKeys::fireworksYear, v); }
    QString wallpaperFile() const { return value(SettingKeys::wallpaperFile); }

    // The chosen desktop picture as a code: 0 none, 100 + i the picture at index i of the catalogue.
    // A read migrates an old numeric choice and turns a picture gone from the catalogue into 0.
    qint64 wallpaper();
    // Stores the code and its picture's identifier. Picked while no catalogue is known, the code is
    // stored with no identifier and resolved by the first read that finds a catalogue.
    void setWallpaper(qint64 code);

    // The snow mode and the wind (-1 ... 1) the scene should use now.
    Weather effectiveWeather() const;
    double effectiveWind() const;

private:
    Defaults& d_;
    const LiveWeather* liveWeather_ = nullptr;
    const PictureCatalog* catalog_ = nullptr;
    // A code picked while no catalogue was known, not yet turned into its picture's identifier.
    std::optional<qint64> unresolvedWallpaper_;
};

} // namespace flurrin
