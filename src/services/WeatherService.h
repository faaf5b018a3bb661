#pragma once

#include "foundation/LiveWeather.h"

#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// The real weather of the chosen city, as the shell and the interface drive it. All calls on the
// main thread; results arrive later on the main thread.
class WeatherService : public LiveWeather {
public:
    // Refreshes at once, then every 30 minutes.
    virtual void start() = 0;
    // Requests the forecast of the stored city, or clears the state when real weather is off or no
    // city is chosen. A failed request keeps the previous state.
    virtual void refresh() = 0;
    // Looks `name` up; on success stores the city and calls `done` with its display name, then
    // refreshes; otherwise calls `done` with none and changes nothing.
    virtual void setCity(const QString& name, std::function<void(std::optional<QString>)> done) = 0;

    // Called after each applied or cleared forecast.
    std::function<void()> onUpdate;
};

} // namespace flurrin
