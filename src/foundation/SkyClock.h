#pragma once

namespace flurrin {

class Settings;

// Low-precision positions of the sun and the moon, good enough for pictures. All angles in degrees.
struct SkyClock {
    double sunElevation = 0;
    double sunAzimuth = 0; // from north through east, 0 <= a < 360
    double moonElevation = 0;
    double moonAzimuth = 0;
    double moonPhase = 0; // age in synodic months: 0 new, 0.5 full
    double moonLit = 0;   // lit fraction of the disc

    // `unixSeconds` since 1 January 1970 UTC; latitude and longitude in degrees, east positive.
    SkyClock(double unixSeconds, double lat, double lon);

    struct Place {
        double lat;
        double lon;
        bool operator==(const Place&) const = default;
    };
    // The place the application uses: the chosen city, or latitude 50 at the longitude of the time
    // zone when no city is chosen (both coordinates exactly 0).
    static Place location();
    static Place location(double cityLat, double cityLon, int utcOffsetSeconds);
};

} // namespace flurrin
