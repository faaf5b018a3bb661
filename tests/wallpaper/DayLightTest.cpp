#include "wallpaper/village/DayLight.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

void expectRgb(const Rgb& actual, const Rgb& expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-9) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-9) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-9) << what;
}

TEST(DayLight, ElevationsPickAndInterpolateTheKeys) {
    struct Case {
        double e;
        Rgb top, bottom, land;
        double night;
    };
    const Case cases[] = {
        // Below the first key and above the last: those keys' colours.
        {-30, {0.02, 0.04, 0.11}, {0.07, 0.11, 0.24}, {0.2, 0.25, 0.42}, 1},
        {25, {0.3, 0.56, 0.89}, {0.74, 0.86, 0.97}, {1, 1, 1}, 0},
        // At a key's own elevation.
        {1, {0.34, 0.44, 0.72}, {1, 0.72, 0.48}, {0.95, 0.78, 0.68}, 0},
        // Halfway between -10 and -4 (moonlight 0 adds nothing).
        {-7, {0.13, 0.155, 0.35}, {0.575, 0.405, 0.49}, {0.44, 0.43, 0.63}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.e);
        const DayLight light(c.e, 0, 0);
        expectRgb(light.skyTop, c.top, "top");
        expectRgb(light.skyBottom, c.bottom, "bottom");
        expectRgb(light.land, c.land, "land");
        EXPECT_DOUBLE_EQ(light.night, c.night);
    }
}

TEST(DayLight, NightBeginsAtMinusTwoAndIsFullAtMinusTwelve) {
    EXPECT_DOUBLE_EQ(DayLight(-2, 0, 0).night, 0);
    EXPECT_DOUBLE_EQ(DayLight(-7, 0, 0).night, 0.5);
    EXPECT_DOUBLE_EQ(DayLight(-12, 0, 0).night, 1);
    EXPECT_DOUBLE_EQ(DayLight(10, 0, 0).night, 0);
}

TEST(DayLight, MoonlightBrightensTheLandOnlyBelowMinusSixAndUnderClearSky) {
    const Rgb dark = DayLight(-7, 0, 0).land;
    const Rgb moonlit = DayLight(-7, 0, 1).land;
    EXPECT_NEAR(moonlit.r - dark.r, 0.08, 1e-9);
    EXPECT_NEAR(moonlit.g - dark.g, 0.09, 1e-9);
    EXPECT_NEAR(moonlit.b - dark.b, 0.12, 1e-9);
    EXPECT_EQ(DayLight(-5, 0, 1).land, DayLight(-5, 0, 0).land);
    // Full cloud (weight 0.85) lets 0.15 of the moonlight through.
    EXPECT_NEAR(DayLight(-7, 1, 1).land.b - DayLight(-7, 1, 0).land.b, 0.12 * 0.15, 1e-9);
}

TEST(DayLight, CloudWeighsAtMostPointEightyFiveAndGreysTheSky) {
    // Cloud 1.5 weighs as 1 (0.85); -0.2 as 0; 0.5 as 0.425: land dims by 0.15 c in red.
    struct Case {
        double cloud;
        double weight;
    };
    for (const Case c : {Case{1.5, 0.85}, Case{-0.2, 0}, Case{0.5, 0.425}, Case{1, 0.85}}) {
        SCOPED_TRACE(c.cloud);
        EXPECT_NEAR(DayLight(25, c.cloud, 0).land.r, 1 - 0.15 * c.weight, 1e-9);
    }
    // An overcast zenith moves toward a slightly bluish grey: blue toward 1.1 gray, red toward 1.05.
    const Rgb top{0.3, 0.56, 0.89};
    const double gray = 0.3 * top.r + 0.5 * top.g + 0.2 * top.b;
    const Rgb overcast = DayLight(25, 1, 0).skyTop;
    EXPECT_NEAR(overcast.r, top.r + (1.05 * gray - top.r) * 0.85, 1e-9);
    EXPECT_NEAR(overcast.b, top.b + (1.1 * gray - top.b) * 0.85, 1e-9);
    EXPECT_GT(overcast.b, overcast.r);
}

} // namespace
