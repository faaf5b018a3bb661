#pragma once

#include "foundation/Weather.h"

namespace flurrin {

// The numbers of one weather mode that the spawner, the flakes and the catch-up snow use, scaled by
// the load factor k (real weather without snow outside, the performance scale).
struct WeatherParams {
    double rate = 0; // new flakes per second per 1000 pt of scene width
    double fall = 0; // base fall speed, pt/s
    double windFactor = 0;
    int cap = 0;     // most falling flakes at once (never below 60)
    double size = 0; // flake size at depth 0, pt
    double sizeDepth = 0;
    double sway = 0;
    double softMass = 0;
    bool soft = false;
    double bokehChance = 0;
    double gust = 0;
    double crystalChance = 0;

    static constexpr int minCap = 60;

    static WeatherParams make(Weather mode, double k);
};

// The horizontal wind in pt/s at scene time `t` for the wind setting `wind` (-1 ... 1).
double windVX(Weather mode, double wind, double t);

} // namespace flurrin
