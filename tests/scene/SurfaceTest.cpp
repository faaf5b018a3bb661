#include "scene/drifts/Surface.h"

#include "DriftCover.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>

using namespace flurrin;

namespace {

std::unique_ptr<Surface> windowDrift(double width, double x0 = 100, double y = 500) {
    auto s = std::make_unique<Surface>(DriftKey::ofWindow(1));
    s->setGeometry(x0, y, width);
    return s;
}

float total(const Surface& s) {
    return std::accumulate(s.heights().begin(), s.heights().end(), s.spillL + s.spillR);
}

TEST(SurfaceGeometryTest, ColumnCountFollowsTheWidthWithAtLeastOne) {
    const std::pair<double, int> cases[] = {{0, 1}, {3, 1}, {3.99, 1}, {4, 2}, {5, 2}, {200, 100}, {-10, 1}};
    for (const auto& [width, columns] : cases) {
        auto sOwned = windowDrift(width);
        const Surface& s = *sOwned;
        EXPECT_EQ(s.n, columns) << "width " << width;
        EXPECT_EQ(s.heights().size(), static_cast<std::size_t>(columns));
        for (int i = 0; i < s.n; ++i)
            EXPECT_EQ(s.cap(i), 24.0f) << "width " << width;
    }
}

TEST(SurfaceGeometryTest, SameWidthMovesTheDriftAndReportsItsShift) {
    auto sOwned = windowDrift(100);
    Surface& s = *sOwned;
    s.setHeight(10, 5);
    const Surface::GeometryChange change = s.setGeometry(130, 480, 100);
    EXPECT_EQ(change.shift, (Vec2{30, -20}));
    EXPECT_TRUE(change.lost.empty());
    EXPECT_FLOAT_EQ(s.height(10), 5) << "the snow rides along";
    EXPECT_EQ(s.node->position(), QPointF(130, 480));
}

TEST(SurfaceGeometryTest, NewWidthKeepsSnowInPlaceOnTheScreenAndReportsWhatFellOff) {
    auto sOwned = windowDrift(100);
    Surface& s = *sOwned; // x0 100, columns 0...49
    s.setHeight(0, 4);    // at scene x 101: falls off when the left end moves right by 10
    s.setHeight(3, 0.2);  // too little to report
    s.setHeight(20, 6);   // scene x 141: stays
    const Surface::GeometryChange change = s.setGeometry(110, 500, 60);
    EXPECT_EQ(change.shift, (Vec2{0, 0}));
    ASSERT_EQ(s.n, 30);
    EXPECT_FLOAT_EQ(s.height(15), 6) << "column 20 at x 141 is column 15 of the drift starting at 110";
    ASSERT_EQ(change.lost.size(), 1u);
    EXPECT_DOUBLE_EQ(change.lost[0].x, 101);
    EXPECT_FLOAT_EQ(change.lost[0].height, 4);
}

TEST(SurfaceCapTest, RoofAndOccludersLimitTheColumns) {
    struct Case {
        const char* what;
        double roof;
        std::vector<QRectF> occluders;
        float expectInside;  // cap of column 10 (scene x 120...122)
        float expectOutside; // cap of column 40
    };
    const Case cases[] = {
        {"negative roof", -5, {}, 0, 0},
        {"high roof", 100, {}, 24, 24},
        {"roof under the maximum", 10, {}, 10, 10},
        {"covering the line (bottom 0.4 above it)", 100, {QRectF(110, 500.4, 30, 100)}, 0, 24},
        {"hanging 3 above the line", 100, {QRectF(110, 503, 30, 100)}, 3, 24},
        {"wholly below the line", 100, {QRectF(110, 300, 30, 100)}, 24, 24},
    };
    for (const Case& c : cases) {
        auto sOwned = windowDrift(100);
        Surface& s = *sOwned;
        s.computeCap(c.occluders, c.roof, false);
        EXPECT_FLOAT_EQ(s.cap(10), c.expectInside) << c.what;
        EXPECT_FLOAT_EQ(s.cap(40), c.expectOutside) << c.what;
    }
}

TEST(SurfaceCapTest, CapChangeForcesAPromptRedraw) {
    auto sOwned = windowDrift(100);
    Surface& s = *sOwned;
    s.dirty = false;
    s.idle = 12;
    s.computeCap({}, 100, false);
    EXPECT_FALSE(s.dirty) << "unchanged caps change nothing";
    s.computeCap({QRectF(110, 490, 30, 100)}, 100, false);
    EXPECT_TRUE(s.dirty);
    EXPECT_EQ(s.idle, 0);
    EXPECT_EQ(s.lastBuild, -1);
}

TEST(SurfaceCapTest, FewNewlyHiddenColumnsArePushedAsideManyWait) {
    for (const int hidden : {40, 41}) {
        auto sOwned = windowDrift(400);
        Surface& s = *sOwned; // 200 columns
        s.computeCap({}, 100, false);
        s.setHeights(std::vector<float>(s.heights().size(), 2.0f));
        const float before = total(s);
        // A window slides over columns 100 ... 100 + hidden - 1.
        const Surface::CapChange change = s.computeCap({QRectF(300, 490, hidden * 2.0, 100)}, 100, true);
        if (hidden == 40) {
            EXPECT_EQ(change.swept.size(), 40u);
            EXPECT_FLOAT_EQ(s.height(100), 0) << "pushed out from under the window";
            EXPECT_GT(s.height(99), 2);
            EXPECT_NEAR(total(s) +
                            std::accumulate(change.scraped.begin(), change.scraped.end(), 0.0f,
                                            [](float a, const Surface::Scraped& x) { return a + x.amount; }),
                        before, 1e-3);
        } else {
            EXPECT_TRUE(change.swept.empty());
            EXPECT_FLOAT_EQ(s.height(100), 2) << "41 columns are too many: the snow waits behind the window";
        }
    }
}

TEST(SurfaceCapTest, SnowWithNoOpenColumnWithin79StaysHidden) {
    auto sOwned = windowDrift(400);
    Surface& s = *sOwned;                                      // 200 columns
    s.computeCap({QRectF(102, 490, 79 * 2, 100)}, 100, false); // columns 1 ... 79 covered
    s.setHeight(0, 3);
    // Hide column 0 and column 80 as well: column 0's nearest open column is 81 away.
    const Surface::CapChange change = s.computeCap({QRectF(100, 490, 81 * 2, 100)}, 100, true);
    EXPECT_TRUE(std::none_of(change.swept.begin(), change.swept.end(), [](auto& w) { return w.col == 0; }));
    EXPECT_FLOAT_EQ(s.height(0), 3);
}

TEST(SurfaceAddTest, AddSpreadsHalfAndQuartersWithinTheLimits) {
    auto sOwned = windowDrift(20);
    Surface& s = *sOwned; // 10 columns
    s.add(0, 4);
    EXPECT_FLOAT_EQ(s.height(0), 2);
    EXPECT_FLOAT_EQ(s.height(1), 1);
    EXPECT_FLOAT_EQ(total(s), 3) << "the quarter for column -1 is lost";

    test::cover(s, {{5, 0.4f}, {8, 10}});
    s.add(5, 4);
    EXPECT_FLOAT_EQ(s.height(5), 0) << "a hidden column takes nothing";
    s.setHeight(8, 9.9f);
    s.add(8, 4);
    EXPECT_FLOAT_EQ(s.height(8), 10);
}

TEST(SurfaceAddTest, MoundReturnsWhatDoesNotFit) {
    struct Case {
        const char* what;
        double cx, half;
        float mass;
        float returned;
    };
    const Case cases[] = {
        {"fits", 10, 6, 10, 0},
        {"zero half-width", 10, 0, 5, 5},
        {"negative half-width", 10, -3, 5, 5},
        {"too narrow for any weight", 10, 0.5, 5, 5},
        {"wider than the drift and too high", 10, 40, 1000, 1000 - 24 * 10},
    };
    for (const Case& c : cases) {
        auto sOwned = windowDrift(20);
        Surface& s = *sOwned; // 10 columns
        const auto spills = s.addMound(c.cx, c.half, c.mass);
        const float back = std::accumulate(spills.begin(), spills.end(), 0.0f,
                                           [](float a, const Surface::Spill& x) { return a + x.amount; });
        EXPECT_NEAR(back, c.returned, 0.01) << c.what;
        EXPECT_NEAR(total(s) + back, c.mass, 0.01) << c.what << ": nothing is lost or made";
        for (const auto& sp : spills)
            EXPECT_TRUE(std::isfinite(sp.x)) << c.what;
    }
}

TEST(SurfaceSettleTest, StepsSlideAndEndsSpill) {
    auto twoOwned = windowDrift(4);
    Surface& two = *twoOwned;
    two.setHeights({5, 0});
    two.settle();
    EXPECT_EQ(two.heights(), (std::vector<float>{5, 0})) << "two columns do not settle";

    auto sOwned = windowDrift(6);
    Surface& s = *sOwned; // 3 columns
    s.setHeights({3, 1, 1});
    s.settle();
    EXPECT_NEAR(s.height(1), 1 + 0.34, 1e-5);

    auto flatOwned = windowDrift(10);
    Surface& flat = *flatOwned;
    flat.setHeights({0.81f, 0.81f, 0.81f, 0.81f, 0.81f});
    flat.settle();
    EXPECT_EQ(flat.spillL, 0) << "an end at 0.81 does not spill";
    flat.setHeights({1.8f, 1.8f, 1.8f, 1.8f, 1.8f});
    flat.spillL = 0;
    flat.settle();
    EXPECT_NEAR(flat.spillL, 0.05, 1e-6);
}

TEST(SurfaceSettleTest, SettlingConservesSnowAndFallsAsleep) {
    auto sOwned = windowDrift(100);
    Surface& s = *sOwned;
    s.setHeight(25, 20);
    s.setHeight(26, 18);
    s.setHeight(0, 6);
    const float before = total(s);
    for (int pass = 0; pass < 400; ++pass) {
        s.settle();
        ASSERT_NEAR(total(s), before, 1e-3) << "pass " << pass;
    }
    for (int i = 0; i + 1 < s.n; ++i)
        EXPECT_LE(std::abs(s.height(i) - s.height(i + 1)), 1.15f + 1e-3) << i;

    auto restingOwned = windowDrift(100);
    Surface& resting = *restingOwned;
    resting.setHeights(std::vector<float>(resting.heights().size(), 0.5f));
    for (int pass = 0; pass < 30; ++pass)
        resting.settle();
    EXPECT_EQ(resting.idle, 30);
    resting.settle();
    EXPECT_EQ(resting.idle, 30) << "asleep: not looked at";
    resting.setHeight(10, 9); // every change wakes the drift
    resting.settle();
    EXPECT_LT(resting.height(10), 9);
}

TEST(SurfaceDrawTest, RebuildDrawsOnlyVisibleRuns) {
    auto sOwned = windowDrift(20);
    Surface& s = *sOwned;
    s.setHeights(std::vector<float>(10, 0.4f));
    s.rebuild();
    EXPECT_TRUE(s.fill->path().isEmpty());
    EXPECT_TRUE(s.line->path().isEmpty());
    EXPECT_FALSE(s.dirty);

    s.setHeights(std::vector<float>(s.heights().size(), 6.0f));
    test::cover(s, {{4, 0}}); // a covered column splits the drift in two runs
    s.rebuild();
    const QRectF body = s.fill->path().boundingRect();
    EXPECT_DOUBLE_EQ(body.left(), 0);
    EXPECT_DOUBLE_EQ(body.right(), 20);
    EXPECT_DOUBLE_EQ(body.top(), -0.6) << "the body reaches under the line";
    EXPECT_DOUBLE_EQ(body.bottom(), 6);
    EXPECT_FALSE(s.fill->path().contains(QPointF(9, 3))) << "column 4 is not drawn";
}

} // namespace
