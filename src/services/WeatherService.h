#pragma once

#include "foundation/LiveWeather.h"

#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// How a city search ended. A search overtaken by a newer one before it ended is superseded: callers
// ignore that answer, since the newer search answers for both.
struct CitySearch {
    enum class Outcome { found, notFound, superseded };
    Outcome outcome = Outcome::notFound;
    QString city; // the stored display name when found

    static CitySearch found(QString city) { return {Outcome::found, std::move(city)}; }
    bool operator==(const CitySearch&) const = default;
};

// The real weather of the chosen city, as the shell and the interface drive it. All calls on the
// main thread; results arrive later on the main thread.
class WeatherService : public LiveWeather {
public:
    // Refreshes at once, then every 30 minutes.
    virtual void start() = 0;
    // Requests the forecast of the stored city, or clears the state when real weather is off or no
    // city is chosen. A failed request keeps the previous state.
    virtual void refresh() = 0;
    // Looks `name` up; when found stores the city and calls `done` with its display name, then
    // refreshes; otherwise calls `done` with why not and changes nothing.
    virtual void setCity(const QString& name, std::function<void(CitySearch)> done) = 0;
    // One line on the present weather of the city for the main window; absent while there is none.
    virtual std::optional<QString> summary() const = 0;

    // Called after each applied or cleared forecast.
    std::function<void()> onUpdate;
};

} // namespace flurrin
