#include "foundation/WallTime.h"

#include "foundation/Clock.h"
#include "foundation/Settings.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <span>

namespace flurrin::WallTime {
namespace {

struct Threshold {
    const char* name;
    double elevation;
};

} // namespace

double dayAt(double highestElevation) {
    const double v = 0.7 * highestElevation;
    if (v > 12) return 12;
    if (v >= 3 && v <= 12) return v;
    return 3; // below 3, or not a number
}

DayPhase phase(double elevation, bool rising, double dayAtElevation) {
    const double d = dayAtElevation;
    if (elevation >= d) return {QStringLiteral("day"), QStringLiteral("day"), 0};

    const Threshold risingTable[] = {{"day", d}, {"dawn", 1}, {"night", -10}};
    const Threshold settingTable[] = {
        {"day", d}, {"golden", std::min(d - 2, 5.0)}, {"sunset", -1.5}, {"blue", -5}, {"night", -10}};
    const std::span<const Threshold> table =
        rising ? std::span<const Threshold>(risingTable) : std::span<const Threshold>(settingTable);

    for (std::size_t i = 0; i + 1 < table.size(); ++i) {
        const Threshold upper = table[i];
        const Threshold lower = table[i + 1];
        if (!(lower.elevation <= elevation && elevation < upper.elevation)) continue;
        const double t =
            std::clamp((upper.elevation - elevation) / (upper.elevation - lower.elevation), 0.0, 1.0);
        const double f = std::round(t * 4) / 4;
        const QString up = QString::fromLatin1(upper.name);
        const QString low = QString::fromLatin1(lower.name);
        if (!rising) {
            if (f == 1) return {low, low, 0};
            if (f == 0) return {up, up, 0};
            return {up, low, f};
        }
        const double g = 1 - f;
        if (g == 1) return {up, up, 0};
        if (g == 0) return {low, low, 0};
        return {low, up, g};
    }
    return {QStringLiteral("night"), QStringLiteral("night"), 0};
}

DayPhase phase(double unixSeconds, SkyClock::Place place, double dayStart) {
    const double e = SkyClock(unixSeconds, place.lat, place.lon).sunElevation;
    const double e600 = SkyClock(unixSeconds + 600, place.lat, place.lon).sunElevation;
    double top = -90;
    for (int k = 0; k < 48; ++k)
        top = std::max(top, SkyClock(dayStart + k * 1800.0, place.lat, place.lon).sunElevation);
    return phase(e, e600 > e, dayAt(top));
}

DayPhase phase(double unixSeconds, double cityLat, double cityLon) {
    const auto date = localDateTime(unixSeconds);
    const double dayStart = static_cast<double>(date.date().startOfDay().toSecsSinceEpoch());
    return phase(unixSeconds, SkyClock::location(cityLat, cityLon, date.offsetFromUtc()), dayStart);
}

DayPhase phase(double unixSeconds) {
    const Settings& settings = Settings::shared();
    return phase(unixSeconds, settings.cityLat(), settings.cityLon());
}

} // namespace flurrin::WallTime
