#pragma once

#include "foundation/LiveWeather.h"

namespace flurrin::test {

// Live weather whose values the test sets directly.
struct FakeLiveWeather final : LiveWeather {
    std::optional<Weather> liveWeather;
    std::optional<double> liveWind;
    bool liveSnowOutside = true;

    std::optional<Weather> weather() const override { return liveWeather; }
    std::optional<double> wind() const override { return liveWind; }
    bool snowOutside() const override { return liveSnowOutside; }
};

} // namespace flurrin::test
