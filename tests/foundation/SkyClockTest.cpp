#include "foundation/SkyClock.h"

#include "foundation/WallTime.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace flurrin {
// Readable failures for phase comparisons.
void PrintTo(const DayPhase& p, std::ostream* os) {
    *os << p.from.toStdString() << " -> " << p.to.toStdString() << " " << p.fraction;
}
} // namespace flurrin

using namespace flurrin;

namespace {

const double j2000 = 946728000; // 1 January 2000 12:00 UTC

DayPhase ph(const char* from, const char* to, double f) {
    return {QString::fromLatin1(from), QString::fromLatin1(to), f};
}

TEST(SkyClock, AtJ2000TheSunStandsWhereTheMeanElementsPutIt) {
    // n = 0: L = 280.46, g = 357.528 degrees; at Greenwich noon the sun is near its winter-solstice
    // declination of about -23 degrees, so it stands about 90 - 51.5 - 23 degrees high in London.
    const SkyClock london(j2000, 51.5, 0);
    EXPECT_NEAR(london.sunElevation, 15.5, 0.5);
    EXPECT_NEAR(london.sunAzimuth, 180, 2);
    const SkyClock equator(j2000, 0, 0);
    EXPECT_NEAR(equator.sunElevation, 90 - 23.0, 0.5);
}

TEST(SkyClock, MoonLitFollowsItsPhase) {
    // 2451550.1 is a new moon; half a synodic month later the moon is full.
    const double newMoon = (2451550.1 - 2440587.5) * 86400;
    const SkyClock atNew(newMoon, 50, 30);
    EXPECT_NEAR(atNew.moonPhase, 0, 1e-6);
    EXPECT_NEAR(atNew.moonLit, 0, 1e-9);
    const SkyClock atFull(newMoon + 29.530588853 / 2 * 86400, 50, 30);
    EXPECT_NEAR(atFull.moonPhase, 0.5, 1e-6);
    EXPECT_NEAR(atFull.moonLit, 1, 1e-9);
    const SkyClock before(newMoon - 86400, 50, 30);
    EXPECT_GT(before.moonPhase, 0.9) << "phases before the epoch wrap into 0...1";
}

TEST(SkyClock, AzimuthsStayInOneTurn) {
    for (int h = 0; h < 48; ++h) {
        const SkyClock sky(j2000 + h * 1800.0, 50, 30);
        EXPECT_GE(sky.sunAzimuth, 0);
        EXPECT_LT(sky.sunAzimuth, 360);
        EXPECT_GE(sky.moonAzimuth, 0);
        EXPECT_LT(sky.moonAzimuth, 360);
    }
}

TEST(SkyClock, LocationFallsBackToTheTimeZoneOnlyWhenBothCoordinatesAreZero) {
    EXPECT_EQ(SkyClock::location(0, 0, 7200), (SkyClock::Place{50, 30}));
    EXPECT_EQ(SkyClock::location(0, 5, 7200), (SkyClock::Place{0, 5}));
    EXPECT_EQ(SkyClock::location(0, 0, -5 * 3600), (SkyClock::Place{50, -75}));
    EXPECT_EQ(SkyClock::location(49.84, 24.03, 7200), (SkyClock::Place{49.84, 24.03}));
}

TEST(WallTime, DayAtFollowsTheHighestSun) {
    EXPECT_DOUBLE_EQ(WallTime::dayAt(10), 7);
    EXPECT_DOUBLE_EQ(WallTime::dayAt(-20), 3);
    EXPECT_DOUBLE_EQ(WallTime::dayAt(70), 12);
    EXPECT_DOUBLE_EQ(WallTime::dayAt(std::nan("")), 3);
}

TEST(WallTime, PhaseByElevation) {
    struct Case {
        double elevation;
        bool rising;
        double dayAt;
        DayPhase expected;
    };
    const Case cases[] = {
        {8, false, 12, ph("day", "golden", 0.5)},  {4, false, 12, ph("golden", "sunset", 0.25)},
        {5, false, 12, ph("golden", "golden", 0)}, {-11, false, 12, ph("night", "night", 0)},
        {12, false, 12, ph("day", "day", 0)},      {-3, false, 12, ph("sunset", "blue", 0.5)},
        {-10, false, 12, ph("night", "night", 0)}, {-8, true, 12, ph("night", "dawn", 0.25)},
        {0, true, 12, ph("dawn", "dawn", 0)},      {6, true, 12, ph("dawn", "day", 0.5)},
        {12.5, true, 12, ph("day", "day", 0)},     {std::nan(""), true, 12, ph("night", "night", 0)},
        {2, false, 3, ph("day", "golden", 0.5)}, // dayAt 3: golden starts at 1
        {1, false, 3, ph("golden", "golden", 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WallTime::phase(c.elevation, c.rising, c.dayAt), c.expected)
            << c.elevation << (c.rising ? " rising" : " setting") << " dayAt " << c.dayAt;
    }
}

TEST(WallTime, PhaseOfADateUsesTheSunsCourseThatDay) {
    const QTimeZone kyiv(7200);
    const double dayStart =
        static_cast<double>(QDateTime(QDate(2026, 6, 21), QTime(0, 0), kyiv).toSecsSinceEpoch());
    const SkyClock::Place place{50.45, 30.52};
    EXPECT_EQ(WallTime::phase(dayStart + 13 * 3600, place, dayStart), ph("day", "day", 0));
    EXPECT_EQ(WallTime::phase(dayStart + 1 * 3600, place, dayStart), ph("night", "night", 0));
    const DayPhase evening = WallTime::phase(dayStart + 20.5 * 3600, place, dayStart);
    EXPECT_TRUE(evening.from == QStringLiteral("sunset") || evening.from == QStringLiteral("golden") ||
                evening.from == QStringLiteral("blue"))
        << evening.from.toStdString();
}

} // namespace
