#include "SceneFixture.h"
#include "scene/PerfWindow.h"
#include "scene/WeatherParams.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace flurrin;
using namespace flurrin::test;

namespace {

TEST(WeatherParamsTest, ModesScaleRateAndCapButNothingElse) {
    struct Case {
        Weather mode;
        double k;
        double rate;
        int cap;
        double fall, size, sizeDepth;
        bool soft;
    };
    const Case cases[] = {
        {Weather::light, 1, 3, 120, 50, 4.8, 5.6, true},
        {Weather::steady, 1, 9, 320, 62, 4.4, 5.2, true},
        {Weather::blizzard, 1, 24, 700, 70, 4.4, 3.4, false},
        {Weather::steady, 0.3, 2.7, 96, 62, 4.4, 5.2, true},
        {Weather::light, 0.15, 0.45, 60, 50, 4.8, 5.6, true}, // trunc(18) is raised to 60
        {Weather::blizzard, 0.5, 12, 350, 70, 4.4, 3.4, false},
    };
    for (const Case& c : cases) {
        const WeatherParams p = WeatherParams::make(c.mode, c.k);
        EXPECT_NEAR(p.rate, c.rate, 1e-9) << rawValue(c.mode) << " k " << c.k;
        EXPECT_EQ(p.cap, c.cap) << rawValue(c.mode) << " k " << c.k;
        EXPECT_EQ(p.fall, c.fall);
        EXPECT_EQ(p.size, c.size);
        EXPECT_EQ(p.sizeDepth, c.sizeDepth);
        EXPECT_EQ(p.soft, c.soft);
    }
}

TEST(WeatherParamsTest, WindBreathesAndBlizzardGusts) {
    EXPECT_DOUBLE_EQ(windVX(Weather::blizzard, 0, std::numbers::pi / 0.8), 16);
    for (const double t : {0.0, 3.0, 77.0})
        EXPECT_EQ(windVX(Weather::light, 0, t), 0);
    EXPECT_DOUBLE_EQ(windVX(Weather::steady, 1, 0), 60.5);
    EXPECT_DOUBLE_EQ(windVX(Weather::light, -1, 0), -110 * 0.45);
}

// Frames at `fps` for `seconds` (one frame more, so a 4 s run surely closes its window), after the
// frame at `now`; returns the time of the last frame.
double run(PerfWindow& perf, double now, double fps, double seconds, PerfWindow::Result* last = nullptr) {
    const int n = static_cast<int>(std::lround(seconds * fps)) + 1;
    for (int i = 0; i < n; ++i) {
        now += 1 / fps;
        const PerfWindow::Result r = perf.frame(now, 60, false);
        if (last && r.target != 0) *last = r;
    }
    return now;
}

class SceneWeatherTest : public SceneFixture {};

TEST_F(SceneWeatherTest, RealWeatherWithoutSnowOutsideShowsLessAndPerfScaleLowersTheLoad) {
    settings.setWeather(Weather::steady);
    settings.setRealWeather(true);
    live.liveWeather = Weather::steady;
    live.liveSnowOutside = false;
    WeatherParams p = record().weather;
    EXPECT_NEAR(p.rate, 2.7, 1e-9);
    EXPECT_EQ(p.cap, 96);

    live.liveWeather.reset(); // no forecast yet: the full mode
    p = record().weather;
    EXPECT_NEAR(p.rate, 9, 1e-9);

    settings.setRealWeather(false);
    settings.setWeather(Weather::blizzard);
    // Four low windows in a row: 0.85 after two, 0.7225 after four.
    PerfWindow& perf = access().perf();
    double now = 10;
    perf.frame(now, 60, false);
    for (int window = 0; window < 4; ++window)
        now = run(perf, now, 40, 4.0);
    EXPECT_NEAR(perf.scale(), 0.85 * 0.85, 1e-9);
    p = record().weather;
    EXPECT_NEAR(p.rate, 24 * 0.7225, 1e-9);
    EXPECT_EQ(p.cap, 505);
}

TEST_F(SceneWeatherTest, SceneWindFollowsTheSettingAndTheSceneClock) {
    settings.setWeather(Weather::steady);
    EXPECT_DOUBLE_EQ(record().wind, 110 * 0.55 * 0.14) << "steady wind 0.14 at t = 0";
    settings.setRealWeather(true);
    live.liveWeather = Weather::steady;
    live.liveWind = 1;
    EXPECT_DOUBLE_EQ(record().wind, 60.5);
}

TEST(PerfWindowTest, WindowsJudgeTheFrameRate) {
    {
        PerfWindow perf;
        perf.frame(100, 60, false);
        PerfWindow::Result r;
        run(perf, 100, 50, 4.2, &r);
        EXPECT_NEAR(r.fps, 50, 1e-6) << "210 frames in 4.2 s";
        EXPECT_EQ(r.change, PerfWindow::Change::none) << "50 is neither low (< 43.2) nor fast (> 54)";
        EXPECT_EQ(perf.badWindows(), 0);
    }
    {
        PerfWindow perf;
        perf.frame(100, 60, false);
        PerfWindow::Result r;
        double now = run(perf, 100, 40, 4.0, &r);
        EXPECT_EQ(perf.badWindows(), 1);
        EXPECT_EQ(perf.scale(), 1);
        run(perf, now, 40, 4.0, &r);
        EXPECT_EQ(r.change, PerfWindow::Change::lowered);
        EXPECT_DOUBLE_EQ(perf.scale(), 0.85);
        EXPECT_NEAR(r.fps, 40, 0.01);
    }
}

TEST(PerfWindowTest, LongOrStalledWindowsAreDiscarded) {
    PerfWindow perf;
    perf.frame(100, 60, false);
    double now = run(perf, 100, 40, 4.0);
    ASSERT_EQ(perf.badWindows(), 1);
    // A 6.5 s window (its last frame comes 2.6 s late).
    now = run(perf, now, 40, 3.8);
    EXPECT_EQ(perf.frame(now += 2.6, 60, false).target, 0) << "discarded";
    EXPECT_EQ(perf.badWindows(), 1) << "a discarded window neither counts nor resets";
    // A 4.5 s window holding one 0.2 s gap.
    now = run(perf, now, 40, 2.0);
    perf.frame(now += 0.2, 60, false);
    run(perf, now, 40, 2.2);
    EXPECT_EQ(perf.badWindows(), 1);
    EXPECT_EQ(perf.scale(), 1);
}

TEST(PerfWindowTest, ScaleStaysWithinHalfAndOne) {
    PerfWindow perf;
    double now = 100;
    perf.frame(now, 60, false);
    for (int i = 0; i < 20; ++i)
        now = run(perf, now, 20, 4.0);
    EXPECT_DOUBLE_EQ(perf.scale(), 0.5);
    for (int i = 0; i < 10; ++i)
        now = run(perf, now, 60, 4.0);
    EXPECT_DOUBLE_EQ(perf.scale(), 1);
}

TEST(PerfWindowTest, FrameRateChangeOrOverviewStartsAFreshWindow) {
    PerfWindow perf;
    perf.frame(100, 60, false);
    double now = run(perf, 100, 40, 3.9);
    perf.frame(now += 0.025, 30, false); // the rate changed: a new window at 30
    for (int i = 0; i < 100; ++i)
        perf.frame(now += 1.0 / 30, 30, false);
    perf.frame(now += 1.0 / 30, 30, true); // the overview restarts it too
    for (int i = 0; i < 100; ++i)
        perf.frame(now += 1.0 / 30, 30, false);
    EXPECT_EQ(perf.badWindows(), 0);
}

TEST(FrameRateChoiceTest, ModeBusyAndSnowfallPickTheRate) {
    struct Case {
        long long mode;
        bool busy, snowfall;
        int fps;
    };
    const Case cases[] = {
        {1, true, true, 30},  {2, false, false, 60}, {0, false, false, 30},
        {0, true, false, 60}, {0, false, true, 60},  {7, false, false, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFPS(c.mode, c.busy, c.snowfall), c.fps) << c.mode;
}

TEST_F(SceneWeatherTest, AutomaticRateRisesWithAFastPointerInTheSameFrame) {
    settings.setSnowfall(false);
    std::vector<int> asked;
    scene().onFPS = [&](int fps) { asked.push_back(fps); };
    frame();
    EXPECT_EQ(scene().currentFPS(), 30);
    access().mouseVel() = {251, 0};
    frame();
    EXPECT_EQ(scene().currentFPS(), 60);
    EXPECT_EQ(asked, (std::vector<int>{30, 60}));
    frame();
    EXPECT_EQ(asked.size(), 2u) << "onFPS is called only on changes";
}

} // namespace
