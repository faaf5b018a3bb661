#include "wallpaper/village/VillageScene.h"

#include "foundation/SkyClock.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

const SkyClock::Place kyiv{50.45, 30.52};

// 2026-01-27 in UTC, at a given hour: a winter day with a waxing gibbous moon in the evening.
double at(int hour) {
    return static_cast<double>(QDateTime(QDate(2026, 1, 27), QTime(hour, 0), Qt::UTC).toSecsSinceEpoch());
}

VillageScene::Environment environment(VillageWeather weather = {}) {
    return {[] { return kyiv; }, [weather] { return weather; }, [] { return at(10); }};
}

TEST(VillageScene, A1440By900SceneHas249StarsAndNineHouses) {
    VillageScene scene(QSizeF(1440, 900), environment());
    EXPECT_EQ(scene.stars().size(), 249U);
    // Six land layers (two ranges of mountains, two forests, the snowfield, the foreground) and the
    // houses, each with one smoke.
    EXPECT_EQ(scene.landLayers().size(), 6U + 9U);
    EXPECT_EQ(scene.smokes().size(), 9U);
    EXPECT_GE(scene.lights().size(), 9U);
    EXPECT_LE(scene.lights().size(), 18U);
    EXPECT_DOUBLE_EQ(scene.horizon(), 360);
    // A narrow scene still has seven houses.
    EXPECT_EQ(VillageScene(QSizeF(600, 400), environment()).smokes().size(), 7U);
}

TEST(VillageScene, TheFirstUpdateSnapsAndLaterOnesEase) {
    VillageScene scene(QSizeF(400, 300), environment());
    scene.setFixedDate(at(10));
    EXPECT_FALSE(scene.shown());
    scene.update(0);
    ASSERT_TRUE(scene.shown() && scene.target());
    EXPECT_EQ(scene.shown()->top, scene.target()->skyTop);
    EXPECT_EQ(scene.shown()->land, scene.target()->land);
    EXPECT_DOUBLE_EQ(scene.shown()->night, 0);

    // Night falls: the sky is recomputed after 20 s, and the colours only start to move.
    scene.setFixedDate(at(20));
    scene.update(21);
    ASSERT_DOUBLE_EQ(scene.target()->night, 1);
    const double night = scene.shown()->night;
    EXPECT_GT(night, 0);
    EXPECT_NEAR(night, 0.02, 1e-9) << "k = 0.25 x 0.08 s: the step after a frame at time 0";
    scene.update(21.5);
    EXPECT_NEAR(scene.shown()->night, night + (1 - night) * 0.125, 1e-9) << "k = 0.25 x 0.5 s";
}

TEST(VillageScene, TheSunFollowsItsAzimuthAcrossTheScene) {
    const QSizeF size(1800, 1000);
    for (const int hour : {7, 10, 12, 14}) {
        SCOPED_TRACE(hour);
        VillageScene scene(size, environment());
        scene.setFixedDate(at(hour));
        scene.update(0);
        const SkyClock sky(at(hour), kyiv.lat, kyiv.lon);
        const QPointF sun = scene.sun()->position();
        EXPECT_NEAR(sun.x(), size.width() * (sky.sunAzimuth - 90) / 180, 1e-6);
        EXPECT_NEAR(sun.y(), (size.height() - 400) * sky.sunElevation / 55 * 0.95 + 400, 1e-6);
        const double alpha = sky.sunElevation <= -3 ? 0 : std::min((sky.sunElevation + 3) / 6 * 0.95, 0.95);
        EXPECT_NEAR(scene.sun()->alpha(), alpha, 1e-9);
    }
}

TEST(VillageScene, CloudsAndHazeFollowTheCover) {
    struct Case {
        VillageWeather weather;
        int clouds;
        double haze;
    };
    const Case cases[] = {
        {{false, 0.9, false, 0}, 2, 0.12 * 0.25}, // without real weather the cover is 0.25
        {{true, std::nullopt, false, 0}, 2, 0.12 * 0.35},
        {{true, 0.5, false, 0}, 3, 0.12 * 0.5},
        {{true, 1.0, true, 0}, 5, 0.35}, // falling snow thickens the haze
        {{true, 0.0, false, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        VillageScene scene(QSizeF(800, 500), environment(c.weather));
        scene.setFixedDate(at(10));
        scene.update(0);
        scene.update(20); // the haze's fade is done, the clouds' (25 s) four fifths of the way
        int shown = 0;
        for (const auto& cloud : scene.clouds())
            if (cloud->alpha() > 0.6) ++shown;
        EXPECT_EQ(shown, c.clouds) << c.weather.cloud.value_or(-1);
        EXPECT_NEAR(scene.haze()->alpha(), c.haze, 1e-9);
    }
}

TEST(VillageScene, WindowsLightAtNightAndStayDarkByDay) {
    VillageScene day(QSizeF(800, 500), environment());
    day.setFixedDate(at(10));
    VillageScene night(QSizeF(800, 500), environment());
    night.setFixedDate(at(21));
    for (int t = 0; t <= 58; t += 2) {
        day.update(t);
        night.update(t);
    }
    for (const auto& [glow, threshold] : day.lights())
        EXPECT_EQ(glow->alpha(), 0);
    for (const auto& [glow, threshold] : night.lights()) {
        EXPECT_GE(threshold, 0.15);
        EXPECT_GT(glow->alpha(), 0.9);
    }
    int starsShown = 0;
    for (const auto& star : night.stars())
        if (star->alpha() > 0) ++starsShown;
    EXPECT_EQ(starsShown, static_cast<int>(night.stars().size()));
}

// At dusk the windows light one after another: each once the night is deeper than its threshold less 0.15.
TEST(VillageScene, AtDuskOnlyTheWindowsWhoseTimeHasComeAreLit) {
    VillageScene dusk(QSizeF(800, 500), environment());
    dusk.setFixedDate(at(15) + 20 * 60);
    dusk.update(0);
    dusk.update(2);
    const double night = dusk.shown()->night;
    ASSERT_GT(night, 0.3);
    ASSERT_LT(night, 0.6);
    int litEarly = 0;
    int dark = 0;
    for (const auto& [glow, threshold] : dusk.lights()) {
        const bool due = threshold - 0.15 < night;
        EXPECT_EQ(glow->alpha() > 0, due) << threshold;
        if (due && threshold >= night) ++litEarly;
        if (!due) ++dark;
    }
    EXPECT_GT(litEarly, 0) << "windows lit before the night reaches their threshold itself";
    EXPECT_GT(dark, 0);
}

TEST(VillageScene, TheMoonShowsOnlyAboveTheHorizonAndWhenLit) {
    // The evening of 27 January: a bright moon high in the south-east.
    VillageScene evening(QSizeF(800, 500), environment());
    evening.setFixedDate(at(17));
    evening.update(0);
    const SkyClock sky(at(17), kyiv.lat, kyiv.lon);
    ASSERT_GT(sky.moonElevation, 3);
    EXPECT_GT(evening.moon()->alpha(), 0.35);
    EXPECT_NEAR(evening.moon()->position().x(), 800 * (sky.moonAzimuth - 90) / 180, 1e-6);

    // The new moon of 18 January is not shown, whatever its elevation.
    const double newMoon =
        static_cast<double>(QDateTime(QDate(2026, 1, 18), QTime(10, 0), Qt::UTC).toSecsSinceEpoch());
    ASSERT_LE(SkyClock(newMoon, kyiv.lat, kyiv.lon).moonLit, 0.03);
    VillageScene dark(QSizeF(800, 500), environment());
    dark.setFixedDate(newMoon);
    dark.update(0);
    EXPECT_EQ(dark.moon()->alpha(), 0);
    EXPECT_EQ(dark.moonGlow()->alpha(), 0);
}

} // namespace
