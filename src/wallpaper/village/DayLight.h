#pragma once

#include <QColor>

namespace flurrin {

// An opaque colour with components 0 ... 1.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;

    QColor toColor() const;
    bool operator==(const Rgb&) const = default;
};

// The colours of the painted village for one sun elevation, cloud cover and moonlight.
struct DayLight {
    Rgb skyTop;       // the sky at the zenith
    Rgb skyBottom;    // the sky at the horizon
    Rgb land;         // the light falling on the snow and the painted land
    double night = 0; // 0 by day, 1 in full night

    // `sunElevation` in degrees; `cloud` and `moonLight` in 0 ... 1 (cloud outside is limited).
    DayLight(double sunElevation, double cloud, double moonLight);
};

} // namespace flurrin
