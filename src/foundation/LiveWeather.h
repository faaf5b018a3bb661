#pragma once

#include "foundation/Weather.h"

#include <optional>

namespace flurrin {

// What the settings and the snow scene read of the real weather of the chosen city. The services
// layer provides it; app/ connects it at start-up.
class LiveWeather {
public:
    virtual ~LiveWeather() = default;
    // The snow mode of the latest applied forecast; absent while there is none.
    virtual std::optional<Weather> weather() const = 0;
    // The horizontal wind in -1 ... 1; absent in the same cases as weather().
    virtual std::optional<double> wind() const = 0;
    // Whether it snows or sleets outside; true until a forecast says otherwise.
    virtual bool snowOutside() const = 0;
};

} // namespace flurrin
