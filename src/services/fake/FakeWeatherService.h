#pragma once

#include "services/WeatherService.h"

namespace flurrin {

// In-memory weather: the test sets the live values and the city search's answer.
class FakeWeatherService final : public WeatherService {
public:
    std::optional<Weather> liveWeather;
    std::optional<double> liveWind;
    bool liveSnowOutside = true;
    // What the next setCity finds; none = nothing usable.
    std::optional<QString> cityFound;
    std::optional<QString> liveSummary;
    int starts = 0;
    int refreshes = 0;

    std::optional<Weather> weather() const override { return liveWeather; }
    std::optional<double> wind() const override { return liveWind; }
    bool snowOutside() const override { return liveSnowOutside; }
    std::optional<QString> summary() const override { return liveSummary; }
    void start() override {
        ++starts;
        refresh();
    }
    void refresh() override {
        ++refreshes;
        if (onUpdate) onUpdate();
    }
    void setCity(const QString&, std::function<void(CitySearch)> done) override {
        done(cityFound ? CitySearch::found(*cityFound) : CitySearch{});
        if (cityFound) refresh();
    }
};

} // namespace flurrin
