#pragma once

#include "foundation/Defaults.h"
#include "foundation/Weather.h"

#include <QString>

namespace flurrin {

class LiveWeather;
class PictureCatalog;

// The user's preferences. Every property reads its key on every access and writes it on every
// assignment; there is no change notification, readers read again.
class Settings {
public:
    explicit Settings(Defaults& defaults);

    // The process's store over Defaults::standard().
    static Settings& shared();

    // app/ connects the real weather and the picture catalogue; either may stay null.
    void connectLiveWeather(const LiveWeather* liveWeather) { liveWeather_ = liveWeather; }
    void connectPictureCatalog(const PictureCatalog* catalog) { catalog_ = catalog; }

    Defaults& defaults() const { return d_; }
    // The connected real weather, or null.
    const LiveWeather* liveWeather() const { return liveWeather_; }

    bool paused() const { return boolFor(QStringLiteral("paused")); }
    void setPaused(bool v) { setBool(QStringLiteral("paused"), v); }
    Weather weather() const;
    void setWeather(Weather w) { setInt(QStringLiteral("weather"), rawValue(w)); }
    double wind() const { return doubleFor(QStringLiteral("wind")); }
    void setWind(double v) { setDouble(QStringLiteral("wind"), v); }
    bool sweep() const { return boolFor(QStringLiteral("sweep")); }
    void setSweep(bool v) { setBool(QStringLiteral("sweep"), v); }
    bool onWindows() const { return boolFor(QStringLiteral("onWindows")); }
    void setOnWindows(bool v) { setBool(QStringLiteral("onWindows"), v); }
    qint64 layer() const { return intFor(QStringLiteral("layer")); }
    void setLayer(qint64 v) { setInt(QStringLiteral("layer"), v); }
    bool santa() const { return boolFor(QStringLiteral("santa")); }
    void setSanta(bool v) { setBool(QStringLiteral("santa"), v); }
    bool stars() const { return boolFor(QStringLiteral("stars")); }
    void setStars(bool v) { setBool(QStringLiteral("stars"), v); }
    bool birds() const { return boolFor(QStringLiteral("birds")); }
    void setBirds(bool v) { setBool(QStringLiteral("birds"), v); }
    double amount() const { return doubleFor(QStringLiteral("amount")); }
    void setAmount(double v) { setDouble(QStringLiteral("amount"), v); }
    bool garland() const { return boolFor(QStringLiteral("garland")); }
    void setGarland(bool v) { setBool(QStringLiteral("garland"), v); }
    bool snowfall() const { return boolFor(QStringLiteral("snowfall")); }
    void setSnowfall(bool v) { setBool(QStringLiteral("snowfall"), v); }
    bool wallpaperTimes() const { return boolFor(QStringLiteral("wallpaperTimes")); }
    void setWallpaperTimes(bool v) { setBool(QStringLiteral("wallpaperTimes"), v); }
    bool realWeather() const { return boolFor(QStringLiteral("realWeather")); }
    void setRealWeather(bool v) { setBool(QStringLiteral("realWeather"), v); }
    QString cityName() const;
    void setCityName(const QString& v) { d_.set(QStringLiteral("cityName"), v); }
    bool smartPause() const { return boolFor(QStringLiteral("smartPause")); }
    void setSmartPause(bool v) { setBool(QStringLiteral("smartPause"), v); }
    double cityLat() const { return doubleFor(QStringLiteral("cityLat")); }
    void setCityLat(double v) { setDouble(QStringLiteral("cityLat"), v); }
    double cityLon() const { return doubleFor(QStringLiteral("cityLon")); }
    void setCityLon(double v) { setDouble(QStringLiteral("cityLon"), v); }
    qint64 fpsMode() const { return intFor(QStringLiteral("fpsMode")); }
    void setFpsMode(qint64 v) { setInt(QStringLiteral("fpsMode"), v); }
    qint64 fireworksYear() const { return intFor(QStringLiteral("fireworksYear")); }
    void setFireworksYear(qint64 v) { setInt(QStringLiteral("fireworksYear"), v); }
    QString wallpaperFile() const {
        return d_.stringValue(QStringLiteral("wallpaperFile")).value_or(QString());
    }

    // The chosen desktop picture as a code: 0 none, 100 + i the picture at index i of the catalogue.
    // A read migrates an old numeric choice and turns a picture gone from the catalogue into 0.
    qint64 wallpaper();
    void setWallpaper(qint64 code);

    // The snow mode and the wind (-1 ... 1) the scene should use now.
    Weather effectiveWeather() const;
    double effectiveWind() const;

private:
    bool boolFor(const QString& key) const { return d_.boolValue(key); }
    qint64 intFor(const QString& key) const { return d_.intValue(key); }
    double doubleFor(const QString& key) const { return d_.doubleValue(key); }
    void setBool(const QString& key, bool v) { d_.set(key, v); }
    void setInt(const QString& key, qint64 v) { d_.set(key, v); }
    void setDouble(const QString& key, double v);

    Defaults& d_;
    const LiveWeather* liveWeather_ = nullptr;
    const PictureCatalog* catalog_ = nullptr;
};

} // namespace flurrin
