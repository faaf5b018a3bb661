#pragma once

#include "foundation/SkyClock.h"

#include <QString>

namespace flurrin {

// The phase of the day: the picture of `from` blended toward `to` by `fraction` (0, 0.25, 0.5 or 0.75).
// The phases are "day", "golden", "sunset", "blue", "night" and "dawn".
struct DayPhase {
    QString from;
    QString to;
    double fraction = 0;
    bool operator==(const DayPhase&) const = default;
};

namespace WallTime {

// At `unixSeconds`, at SkyClock::location(), with the day starting at local midnight.
DayPhase phase(double unixSeconds);
// The same for a chosen city (both 0: none; SkyClock::location's rule), for a process that reads the
// city from elsewhere than the settings store.
DayPhase phase(double unixSeconds, double cityLat, double cityLon);
// At a given place, with the day of `unixSeconds` starting at `dayStart` (both Unix seconds).
DayPhase phase(double unixSeconds, SkyClock::Place place, double dayStart);
// The elevation at which it is full day, from the highest of 48 half-hourly sun elevations.
double dayAt(double highestElevation);
DayPhase phase(double elevation, bool rising, double dayAt);

} // namespace WallTime
} // namespace flurrin
