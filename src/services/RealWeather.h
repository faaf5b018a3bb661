#pragma once

#include "services/RealWeatherConfig.h"
#include "services/WeatherService.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QTimer>

namespace flurrin {

class BoundedReply;
class Settings;
struct ForecastReading;

// The real weather of the chosen city: the forecast service's present hour turned into the snow mode,
// a wind, the cloud cover and a one-line summary. Lives on the main thread; answers arrive there.
class RealWeather final : public QObject, public WeatherService {
public:
    // What a symbol code means for the snow: the mode and the Ukrainian key of its description.
    struct Meaning {
        Weather weather;
        QString description;
        bool operator==(const Meaning&) const = default;
    };

    explicit RealWeather(Settings& settings, RealWeatherConfig config = {});

    // The process's instance over Settings::shared() and the public services.
    static RealWeather& shared();

    void start() override;
    void refresh() override;
    void setCity(const QString& name, std::function<void(CitySearch)> done) override;

    std::optional<Weather> weather() const override { return weather_; }
    std::optional<double> wind() const override { return wind_; }
    bool snowOutside() const override { return snowOutside_; }
    std::optional<QString> summary() const override { return summary_; }
    std::optional<double> cloud() const { return cloud_; }
    bool falling() const { return falling_; }

    // "Flurrin/1.0 (+<contact>)", sent with every request.
    QString userAgent() const;

    static Meaning map(const QString& symbolCode);
    // The wind across the screen for a wind from `fromDegrees` at `speed` m/s: -1 ... 1, negative
    // toward the left (west).
    static double windAcross(double fromDegrees, double speed);
    // "+3°", "0°", "-12°": rounded half away from zero, a plus from +1 up.
    static QString temperatureText(double celsius);

private:
    void request(const QUrl& url, std::function<void(const BoundedReply&)> onFinished);
    void clear();
    void apply(const ForecastReading& reading);
    QString coordinatesText() const;

    Settings& settings_;
    RealWeatherConfig config_;
    QNetworkAccessManager network_;
    QTimer timer_;
    quint64 searches_ = 0; // numbers the city searches, so only the newest one is stored

    std::optional<Weather> weather_;
    std::optional<double> wind_;
    std::optional<QString> summary_;
    std::optional<double> cloud_;
    bool falling_ = false;
    bool snowOutside_ = true;
};

} // namespace flurrin
