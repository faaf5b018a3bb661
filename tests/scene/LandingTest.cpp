#include "DriftCover.h"
#include "SceneFixture.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class LandingTest : public SceneFixture {};

TEST_F(LandingTest, BodyLandsWhereItCrossesTheHighestSnowTop) {
    SnowSceneAccess a = access();
    SurfacePtr low = a.addSurface(DriftKey::ground(), 0, 0, 1440);
    SurfacePtr high = a.addSurface(DriftKey::ofWindow(1), 200, 300, 200);
    high->setHeight(50, 4); // x 300 ... 302: top at 304
    struct Case {
        const char* what;
        double x, y0, y1;
        bool roofs;
        SurfacePtr expect;
        double top;
    };
    const Case cases[] = {
        {"crossing the top exactly at y0", 301, 304, 290, true, high, 304},
        {"crossing the top exactly at y1", 301, 310, 304, true, high, 304},
        {"not yet down to the top", 301, 310, 304.1, true, nullptr, 0},
        {"already more than 0.5 below the line", 301, 299.4, 0, true, low, 0},
        {"both crossed: the higher top wins", 301, 400, -1, true, high, 304},
        {"near flakes pass in front of windows", 301, 400, -1, false, low, 0},
        {"beside the window", 199, 400, -1, true, low, 0},
    };
    for (const Case& c : cases) {
        const auto hit = a.drifts().findLanding(c.x, c.y0, c.y1, c.roofs);
        if (!c.expect) {
            EXPECT_FALSE(hit) << c.what;
            continue;
        }
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->surface, c.expect) << c.what;
        EXPECT_DOUBLE_EQ(hit->top, c.top) << c.what;
    }
}

TEST_F(LandingTest, CoveredSpotsAndTheOverviewCatchNothing) {
    SnowSceneAccess a = access();
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(1), 200, 300, 200);
    test::cover(*s, {{50, 0.9f}});
    EXPECT_FALSE(a.drifts().findLanding(301, 400, 0, true));
    test::cover(*s, {});
    a.drifts().setOverview(true);
    EXPECT_FALSE(a.drifts().findLanding(301, 400, 0, true));
}

TEST_F(LandingTest, MostSnowForABackWindowFallsOnAFrontWindowBelow) {
    SnowSceneAccess a = access();
    SurfacePtr front = a.addSurface(DriftKey::ofWindow(1), 200, 300, 200);
    SurfacePtr back = a.addSurface(DriftKey::ofWindow(2), 200, 500, 200);
    front->rank = 0;
    back->rank = 1;
    int onBack = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto hit = a.drifts().findLanding(301, 505, 495, true);
        if (hit) {
            EXPECT_EQ(hit->surface, back);
            ++onBack;
        }
    }
    EXPECT_GT(onBack, 240);
    EXPECT_LT(onBack, 360) << "about 3 in 10 stay on the back window";
}

TEST_F(LandingTest, ASearchThatPassesTheBackWindowFindsTheFrontOne) {
    SnowSceneAccess a = access();
    SurfacePtr front = a.addSurface(DriftKey::ofWindow(1), 200, 300, 200);
    SurfacePtr back = a.addSurface(DriftKey::ofWindow(2), 200, 500, 200);
    front->rank = 0;
    back->rank = 1;
    front->setHeight(50, 3);
    int onFront = 0;
    for (int i = 0; i < 1000; ++i) {
        const auto hit = a.drifts().findLanding(301, 950, -10, true, true);
        ASSERT_TRUE(hit) << "nothing is lost";
        if (hit->surface == front) {
            ++onFront;
            EXPECT_EQ(hit->col, 50);
            EXPECT_DOUBLE_EQ(hit->top, 303);
        }
    }
    EXPECT_GT(onFront, 640);
    EXPECT_LT(onFront, 760);
}

} // namespace
