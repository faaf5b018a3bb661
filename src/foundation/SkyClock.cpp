#include "foundation/SkyClock.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"

#include <QDateTime>
#include <cmath>
#include <numbers>

namespace flurrin {
namespace {

constexpr double d2r = std::numbers::pi / 180;

struct AltAz {
    double elevation;
    double azimuth;
};

AltAz altAz(double h, double dec, double phi) {
    const double elevation =
        std::asin(std::cos(dec) * std::cos(phi) * std::cos(h) + std::sin(dec) * std::sin(phi)) / d2r;
    double azimuth =
        std::atan2(-std::sin(h), std::cos(phi) * std::tan(dec) - std::cos(h) * std::sin(phi)) / d2r;
    if (azimuth < 0) azimuth += 360;
    return {elevation, azimuth};
}

} // namespace

SkyClock::SkyClock(double unixSeconds, double lat, double lon) {
    const double jd = unixSeconds / 86400 + 2440587.5;
    const double n = jd - 2451545;
    const double meanLongitude = std::fmod(280.46 + 0.9856474 * n, 360);
    const double g = std::fmod(357.528 + 0.9856003 * n, 360) * d2r;
    const double lambda = (meanLongitude + 1.915 * std::sin(g) + 0.02 * std::sin(2 * g)) * d2r;
    const double epsilon = (23.439 - 0.0000004 * n) * d2r;
    const double ra = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
    const double dec = std::asin(std::sin(epsilon) * std::sin(lambda));
    const double gmst = std::fmod(280.46061837 + 360.98564736629 * n, 360);
    const double h = (gmst + lon) * d2r - ra;
    const double phi = lat * d2r;

    const AltAz sun = altAz(h, dec, phi);
    sunElevation = sun.elevation;
    sunAzimuth = sun.azimuth;

    moonPhase = std::fmod((jd - 2451550.1) / 29.530588853, 1);
    if (moonPhase < 0) moonPhase += 1;
    const double a = 2 * std::numbers::pi * moonPhase;
    moonLit = (1 - std::cos(a)) * 0.5;
    // The moon rides the sun's track, lagging by its phase angle, with 0.6 of the sun's declination.
    const AltAz moon = altAz(h - a, 0.6 * dec, phi);
    moonElevation = moon.elevation;
    moonAzimuth = moon.azimuth;
}

SkyClock::Place SkyClock::location(double cityLat, double cityLon, int utcOffsetSeconds) {
    if (cityLat == 0 && cityLon == 0) return {50, utcOffsetSeconds / 3600.0 * 15};
    return {cityLat, cityLon};
}

SkyClock::Place SkyClock::location() {
    const Settings& settings = Settings::shared();
    const auto now = localDateTime(clock().wall());
    return location(settings.cityLat(), settings.cityLon(), now.offsetFromUtc());
}

} // namespace flurrin
