/*
 * Tests laying the snow of an absence, the prefill and flurry commands, and the content score. The
 * fixture starts each test with steady weather and snowfall on, and awayFor marks an absence as
 * over. Each test adds drifts with addSurface, triggers the scene, then sums heights with total.
 * layAwaySnow takes the current media time and either lays the whole absence and zeroes
 * awaySeconds, zeroes it without laying, or leaves it pending.
 */
#include "DriftCover.h"
#include "SceneFixture.h"
#include "foundation/Log.h"

#include <gtest/gtest.h>
#include <numeric>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Fixture for the catch-up tests: awayFor sets up an absence that is due now, and total sums a
// drift's column heights.
class CatchUpTest : public SceneFixture {
protected:
    CatchUpTest() {
        settings.setWeather(Weather::steady);
        settings.setSnowfall(true);
    }
    // setVeltaDebugForTesting is turned back off after every test, so the debug logging the first
    // test switches on does not leak into later tests.
    ~CatchUpTest() override { setVeltaDebugForTesting(false); }

    // An absence of `seconds` that ended long enough ago to be laid now.
    void awayFor(double seconds) {
        access().awaySecondsRef() = seconds;
        // Being back for a full second is enough for the absence to be laid; the 0.3 s case in the
        // second test shows a shorter return is still waited on.
        access().backSinceRef() = clock.media() - 1;
    }
    static float total(const Surface& s) {
        return std::accumulate(s.heights().begin(), s.heights().end(), 0.0f);
    }
};

TEST_F(CatchUpTest, OneHundredSecondsOfSteadySnowLayAboutOneAndAHalfPerColumn) {
    // Debug logging writes the summary line checked below to stderr, which is captured around the
    // call.
    setVeltaDebugForTesting(true);
    SurfacePtr ground = access().addSurface(DriftKey::ground(), 0, 0, 1440);
    awayFor(100);
    testing::internal::CaptureStderr();
    access().layAwaySnow(clock.media());
    const std::string log = testing::internal::GetCapturedStderr();
    // A laid absence is consumed: awaySeconds drops to zero, which is what makes the second call
    // further down add nothing.
    EXPECT_EQ(access().awaySeconds(), 0);
    // 9 / 1000 * 0.68 * ((5.2 * 0.66 + 4.4) * 0.22 + 0.55) * 0.53 * 2 * 100 = 1.47, waving by up to 37 %.
    const float mean = total(*ground) / static_cast<float>(ground->n);
    EXPECT_NEAR(mean, 1.47, 0.15);
    // The band of 0.6 to 1.4 times the mean rate covers the wave of up to 37 % noted above, with
    // some room to spare.
    const auto [lo, hi] = std::minmax_element(ground->heights().begin() + 2, ground->heights().end() - 2);
    EXPECT_GT(*lo, 1.47 * 0.6);
    EXPECT_LT(*hi, 1.47 * 1.4);
    EXPECT_NE(log.find("away 100 s: +1.5 pt per column on 1 drifts"), std::string::npos) << log;

    // With awaySeconds already zero, this call must leave every column as it was.
    access().layAwaySnow(clock.media());
    EXPECT_FLOAT_EQ(total(*ground), mean * static_cast<float>(ground->n)) << "an absence is laid once";
}

TEST_F(CatchUpTest, WaitsUntilTheSceneIsBackAndSyncedAndLaysNothingWithoutSnowfall) {
    SurfacePtr ground = access().addSurface(DriftKey::ground(), 0, 0, 1440);
    struct Case {
        const char* what;
        double backAgo;
        bool needSync, overview, snowfall, hidden;
        bool consumed;
    };
    // The first three cases wait, keeping awaySeconds at 100; snowfall off and a hidden desktop
    // use up the absence but lay nothing. No case adds snow to the ground.
    const Case cases[] = {
        {"back 0.3 s ago", 0.3, false, false, true, false, false},
        {"drifts not synced", 1, true, false, true, false, false},
        {"in the overview", 1, false, true, true, false, false},
        {"snowfall off", 1, false, false, false, false, true},
        {"full-screen workspace", 1, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        // Reset on each pass, because the consumed cases zero it.
        access().awaySecondsRef() = 100;
        access().backSinceRef() = clock.media() - c.backAgo;
        access().setSyncPending(c.needSync);
        access().inOverview() = c.overview;
        access().desktopHidden() = c.hidden;
        settings.setSnowfall(c.snowfall);
        access().layAwaySnow(clock.media());
        EXPECT_EQ(access().awaySeconds() == 0, c.consumed) << c.what;
        EXPECT_FLOAT_EQ(total(*ground), 0) << c.what;
    }
}

TEST_F(CatchUpTest, SnowOverABackWindowIsNotLostWhereAFrontWindowLiesBelow) {
    SnowSceneAccess a = access();
    // Front spans x 200 to 600 and back spans 400 to 800, so with 2 pt columns front columns 100
    // on and back columns 0 to 99 both lie over x 400 to 600.
    SurfacePtr front = a.addSurface(DriftKey::ofWindow(1), 200, 300, 400);
    SurfacePtr back = a.addSurface(DriftKey::ofWindow(2), 400, 500, 400);
    front->rank = 0;
    back->rank = 1;
    SurfacePtr ground = a.addSurface(DriftKey::ground(), 0, 0, 1440);
    // The ground under the windows is covered, as the sync leaves it.
    test::coverColumns(*ground, 100, 399);
    awayFor(100);
    a.layAwaySnow(clock.media());
    // Over x 400...600 both drifts lie: about 7 in 10 columns go to the front one, none are lost.
    const float overlap = std::accumulate(front->heights().begin() + 100, front->heights().end(), 0.0f) +
                          std::accumulate(back->heights().begin(), back->heights().begin() + 100, 0.0f);
    // Front columns 0 to 99, x 200 to 400, lie where no other drift overlaps and serve as the
    // reference amount.
    const float alone = std::accumulate(front->heights().begin(), front->heights().begin() + 100, 0.0f);
    EXPECT_NEAR(overlap / alone, 1, 0.2) << "the overlap gets as much snow as the front window alone";
    const float onBack = std::accumulate(back->heights().begin(), back->heights().begin() + 100, 0.0f);
    // The back drift gets about 3 in 10 of the overlap's snow, matching the 7 in 10 share of the
    // front one.
    EXPECT_NEAR(onBack / overlap, 0.3, 0.12);
}

TEST_F(CatchUpTest, PrefillMakesAWavyDriftThatTapersAtTheEnds) {
    SnowSceneAccess a = access();
    a.addSurface(DriftKey::ofWindow(3), 100, 400, 10 * CW);
    // Both sends are refused: too few columns for window 3 and no drift at all for window 4.
    EXPECT_FALSE(scene().send(command::Prefill{3})) << "10 columns are too few";
    EXPECT_FALSE(scene().send(command::Prefill{4})) << "no drift for that window";

    a.removeSurface(DriftKey::ofWindow(3));
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(3), 100, 400, 200 * CW);
    // Column 100 gets a cap of 2 and column 101 a preset height of 20, checked after the prefill.
    test::cover(*s, {{100, 2}});
    s->setHeight(101, 20);
    ASSERT_TRUE(scene().send(command::Prefill{3}));
    // Both ends of the drift, column 0 here and column 199 below, taper to nothing.
    EXPECT_FLOAT_EQ(s->height(0), 0);
    // Column 6 lies half-way up the taper: half the wave there.
    EXPECT_FLOAT_EQ(s->height(6), static_cast<float>((9 + 3 * std::sin(0.66) + 2 * std::sin(0.186)) * 0.5));
    // The sine arguments grow with the column: 0.66 and 5.5 are 0.11 times 6 and 50, and 0.186 and
    // 1.55 are 0.031 times 6 and 50.
    EXPECT_FLOAT_EQ(s->height(50), static_cast<float>(9 + 3 * std::sin(5.5) + 2 * std::sin(1.55)));
    EXPECT_FLOAT_EQ(s->height(100), 0) << "a cap of 2 keeps the column as it is";
    EXPECT_FLOAT_EQ(s->height(101), 20) << "higher snow stays";
    EXPECT_FLOAT_EQ(s->height(199), 0);
}

TEST_F(CatchUpTest, FlurryDropsFlakesOnToTheWindow) {
    SnowSceneAccess a = access();
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(3), 100, 800, 100 * CW);
    // No drift belongs to window 4, so the flurry is refused.
    EXPECT_FALSE(scene().send(command::Flurry{4}));
    const std::size_t before = a.flakes().all().size();
    // Counts of 0 and -5 are accepted but add no flakes.
    EXPECT_TRUE(scene().send(command::Flurry{3, 0}));
    EXPECT_EQ(a.flakes().all().size(), before);
    EXPECT_TRUE(scene().send(command::Flurry{3, -5}));
    EXPECT_EQ(a.flakes().all().size(), before);
    EXPECT_TRUE(scene().send(command::Flurry{3, 50}));
    ASSERT_EQ(a.flakes().all().size(), before + 50);
    for (std::size_t i = before; i < a.flakes().all().size(); ++i) {
        const Flake& f = a.flakes().all()[i];
        // The window spans x 100 to 300 (100 columns of 2 pt), and each new flake starts between
        // 30 and 120 pt above its top at 800.
        EXPECT_GE(f.p.x(), 100);
        EXPECT_LE(f.p.x(), 300);
        EXPECT_GE(f.p.y(), 830);
        EXPECT_LE(f.p.y(), 920) << "never above the top + 20";
        EXPECT_TRUE(f.lands && f.roofs && f.kind == Flake::Kind::plain) << "large plain flakes";
        // Each flake's mass follows from its size, scaled by 2.4.
        EXPECT_FLOAT_EQ(f.mass, static_cast<float>(f.size * 0.22 + 0.55) * 2.4f);
    }
}

TEST_F(CatchUpTest, ContentScoreCountsSnowStoredSnowAndBalls) {
    SnowSceneAccess a = access();
    // An empty scene scores zero.
    EXPECT_FLOAT_EQ(scene().contentScore(), 0);
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(3), 100, 400, 20 * CW);
    BallPtr ball = a.addBall({120, 410}, 8, s);
    // The ball rides the drift into storage, so after the drift is removed it still counts as a
    // parked ball.
    a.store().keep(*s);
    a.removeSurface(DriftKey::ofWindow(3));
    EXPECT_FLOAT_EQ(scene().contentScore(), 200) << "no drifts and one parked ball";

    SurfacePtr g = a.addSurface(DriftKey::ground(), 0, 0, 100 * CW);
    g->setHeights(std::vector<float>(g->heights().size(), 2.0f));
    test::coverColumns(*g, 0, g->n - 1); // covered snow counts too
    a.keepGoneDrift(DriftKey::ofWindow(8), 20, 1.5f);
    a.addBall({50, 10}, 8);
    // Each ball of radius 8 adds 200 and the ground, 100 columns of 2, adds 200, leaving 15 for
    // the stored gone drift.
    EXPECT_FLOAT_EQ(scene().contentScore(), 200 + 200 + 200 + 15);
}

} // namespace
