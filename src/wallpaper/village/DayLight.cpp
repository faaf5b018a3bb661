#include "wallpaper/village/DayLight.h"

#include <algorithm>
#include <array>

namespace flurrin {
namespace {

struct Key {
    double e; // sun elevation, degrees
    Rgb top;
    Rgb bottom;
    Rgb land;
};

// From astronomical night to a sun well up, the sky and land colours at each elevation.
constexpr std::array<Key, 6> keys{{
    {-18, {0.02, 0.04, 0.11}, {0.07, 0.11, 0.24}, {0.2, 0.25, 0.42}},
    {-10, {0.06, 0.09, 0.24}, {0.22, 0.25, 0.48}, {0.3, 0.34, 0.56}},
    {-4, {0.2, 0.22, 0.46}, {0.93, 0.56, 0.5}, {0.58, 0.52, 0.7}},
    {1, {0.34, 0.44, 0.72}, {1, 0.72, 0.48}, {0.95, 0.78, 0.68}},
    {8, {0.33, 0.55, 0.86}, {0.98, 0.86, 0.66}, {1, 0.92, 0.84}},
    {20, {0.3, 0.56, 0.89}, {0.74, 0.86, 0.97}, {1, 1, 1}},
}};

Rgb lerp(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

double gray(const Rgb& c) {
    return 0.3 * c.r + 0.5 * c.g + 0.2 * c.b;
}

} // namespace

QColor Rgb::toColor() const {
    auto channel = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    return QColor::fromRgbF(channel(r), channel(g), channel(b));
}

DayLight::DayLight(double e, double cloud, double moonLight) {
    const Key* a = &keys.front();
    const Key* b = a;
    double t = 0;
    if (e >= keys.back().e) {
        a = b = &keys.back();
    } else if (e > keys.front().e) {
        // The last adjacent pair around e: at a key's own elevation the pair above it.
        for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
            if (keys[i].e <= e && e <= keys[i + 1].e) {
                a = &keys[i];
                b = &keys[i + 1];
            }
        }
        t = (e - a->e) / (b->e - a->e);
    }
    const Rgb top = lerp(a->top, b->top, t);
    const Rgb bottom = lerp(a->bottom, b->bottom, t);
    const Rgb light = lerp(a->land, b->land, t);

    // Clouds grey the sky (the zenith keeps a little blue) and dim the land.
    const double c = cloud < 0 ? 0 : cloud < 1 ? 0.85 * cloud : 0.85;
    const double gt = gray(top);
    skyTop = {top.r + (1.05 * gt - top.r) * c, top.g + (1.05 * gt - top.g) * c,
              top.b + (1.1 * gt - top.b) * c};
    const double gb = gray(bottom);
    skyBottom = {bottom.r + (gb - bottom.r) * c, bottom.g + (gb - bottom.g) * c,
                 bottom.b + (1.03 * gb - bottom.b) * c};
    land = {light.r * (1 - 0.15 * c), light.g * (1 - 0.15 * c), light.b * (1 - 0.1 * c)};
    if (e < -6) {
        const double m = (1 - c) * moonLight;
        land = {land.r + 0.08 * m, land.g + 0.09 * m, land.b + 0.12 * m};
    }
    night = std::clamp((-2 - e) / 10, 0.0, 1.0);
}

} // namespace flurrin
