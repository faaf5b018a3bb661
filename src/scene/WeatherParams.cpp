#include "scene/WeatherParams.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

WeatherParams WeatherParams::make(Weather mode, double k) {
    struct Row {
        double rate, fall, windFactor, cap, size, sizeDepth, sway, softMass;
        bool soft;
        double bokehChance, gust, crystalChance;
    };
    static constexpr Row rows[] = {
        {3, 50, 0.45, 120, 4.8, 5.6, 1, 0.5, true, 0.06, 6, 0.5},
        {9, 62, 0.55, 320, 4.4, 5.2, 1, 0.53, true, 0.05, 9, 0.35},
        {24, 70, 1.2, 700, 4.4, 3.4, 0.6, 1, false, 0, 0, 0.25},
    };
    const Row& r = rows[rawValue(mode)];
    WeatherParams p;
    p.rate = r.rate * k;
    p.fall = r.fall;
    p.windFactor = r.windFactor;
    p.cap = std::max(static_cast<int>(std::trunc(r.cap * k)), minCap);
    p.size = r.size;
    p.sizeDepth = r.sizeDepth;
    p.sway = r.sway;
    p.softMass = r.softMass;
    p.soft = r.soft;
    p.bokehChance = r.bokehChance;
    p.gust = r.gust;
    p.crystalChance = r.crystalChance;
    return p;
}

double windVX(Weather mode, double wind, double t) {
    const WeatherParams p = WeatherParams::make(mode, 1);
    // Two slow sines make the wind breathe by up to 22 % with periods of about 33 s and 90 s.
    const double base =
        wind * 110 * p.windFactor * (1 + 0.22 * std::sin(0.19 * t) * std::sin(0.07 * t + 1.3));
    // A blizzard gusts even without wind.
    return base + (mode == Weather::blizzard ? 16 * std::sin(0.4 * t) : 0);
}

} // namespace flurrin
