#include "scene/santa/SantaFlight.h"

#include "foundation/Random.h"
#include "scene/santa/FlightPlan.h"
#include "scene/santa/FlightPlanner.h"
#include "scene/santa/SantaTeam.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace flurrin {
namespace {

SantaFlight::Leg level(double y0, double y1, double arc = 0, double wave = 0) {
    return {y0, y1, arc, wave, 1, 0, 0.5, {}};
}

SantaFlight flight(bool fromLeft, std::vector<SantaFlight::Leg> legs, double width = 1440) {
    return SantaFlight(1, 0, fromLeft, {}, 1, std::move(legs), 200, width, SantaTeam::length);
}

// A random source that always draws the same raw number.
class FixedRandom final : public RandomSource {
public:
    explicit FixedRandom(std::uint64_t raw)
        : raw_(raw) {}
    std::uint64_t next64() override { return raw_; }

private:
    std::uint64_t raw_;
};

TEST(SantaFlight, TwoLegsOfAWideDisplay) {
    const SantaFlight f = flight(true, {level(500, 600), level(600, 700)});
    EXPECT_NEAR(f.total(), 3644.96, 1e-9);
    EXPECT_NEAR(f.legLength(), 1822.48, 1e-9);
    struct Case {
        double d;
        SantaFlight::Position at;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{f.legLength(), {1, 0}}, Case{4000, {1, 1}}, Case{-5, {0, 0}}, Case{0, {0, 0}},
                          Case{911.24, {0, 0.5}}, Case{1e300, {1, 1}}, Case{inf, {1, 1}}, Case{-inf, {0, 0}},
                          Case{std::nan(""), {0, 0}}}) {
        const SantaFlight::Position at = f.leg(c.d);
        EXPECT_EQ(at.leg, c.at.leg) << c.d;
        EXPECT_NEAR(at.fraction, c.at.fraction, 1e-9) << c.d;
    }
}

TEST(SantaFlight, AFlightWithoutLegsIsNeverIndexed) {
    const SantaFlight f = flight(true, {});
    EXPECT_EQ(f.legCount(), 1);
    EXPECT_NEAR(f.total(), 1440 + 644.96 + 120, 1e-9);
    EXPECT_EQ(f.leg(5000).leg, 0);
    EXPECT_EQ(f.y(800), 0);
    EXPECT_EQ(f.legAt(0), nullptr);
    EXPECT_TRUE(f.giftFractions(0).empty());
}

TEST(SantaFlight, PathMeetsEachLegsEndsWhateverTheArcAndWave) {
    const SantaFlight f = flight(false, {level(500, 650, 120, 40), level(650, 450, -90, 60)});
    const double L = f.legLength();
    EXPECT_NEAR(f.y(0), 500, 1e-9);
    EXPECT_NEAR(f.y(L - 1e-7), 650, 1e-4);
    EXPECT_NEAR(f.y(L), 650, 1e-9);
    EXPECT_NEAR(f.y(f.total()), 450, 1e-9);
    EXPECT_NEAR(f.y(f.total() + 500), 450, 1e-9);
    // The bow adds its full height mid-leg.
    const SantaFlight bow = flight(true, {level(400, 600, 100)});
    EXPECT_NEAR(bow.y(bow.legLength() / 2), 500 + 100, 1e-9);
    const SantaFlight plain = flight(true, {level(400, 600)});
    EXPECT_NEAR(plain.y(plain.legLength() / 2), 500, 1e-9);
}

TEST(SantaFlight, AnchorAndTheLegsOfOtherWorkspaces) {
    const SantaFlight fromLeft = flight(true, {level(500, 500), level(500, 500)});
    const SantaFlight fromRight = flight(false, {level(500, 500), level(500, 500)});
    EXPECT_DOUBLE_EQ(fromLeft.anchorX(0), -40);
    EXPECT_DOUBLE_EQ(fromRight.anchorX(0), 1440 + SantaTeam::length + 40);
    // The scene of leg k lies k display widths further along the flight: its x is the anchor moved
    // back by dir * k * width (not the anchor of a shifted distance).
    const double d = 2000;
    EXPECT_DOUBLE_EQ(fromLeft.xInLeg(d, 1), d - 40 - 1440);
    EXPECT_DOUBLE_EQ(fromRight.xInLeg(d, 1), 1440 + SantaTeam::length + 40 - d + 1440);
    EXPECT_GT(fromRight.xInLeg(d, 1), 0);
    EXPECT_LT(fromRight.xInLeg(d, 1), 1440);
}

TEST(SantaFlight, GiftFractionsFallBackToGiftAt) {
    SantaFlight::Leg several = level(500, 500);
    several.giftAts = {0.3, 0.6};
    const SantaFlight f = flight(true, {level(500, 500), several});
    EXPECT_EQ(f.giftFractions(0), std::vector<double>{0.5});
    EXPECT_EQ(f.giftFractions(1), (std::vector<double>{0.3, 0.6}));
    EXPECT_TRUE(f.giftFractions(2).empty());
}

TEST(FlightPlan, FlightsAreNumberedAndScheduledWithinTheirRanges) {
    SeededRandomSource random(3);
    FlightPlan plan(random);
    EXPECT_EQ(plan.nextAt(), 0);
    EXPECT_EQ(plan.makeFlight(10, true, {}, 1, {level(1, 1)}, 200, 1440, 400)->id, 1);
    const auto second = plan.makeFlight(20, true, {}, 1, {level(1, 1)}, 200, 1440, 400);
    EXPECT_EQ(second->id, 2);
    EXPECT_EQ(second->start, 20);
    EXPECT_EQ(plan.current(), nullptr);
    plan.start(second);
    EXPECT_EQ(plan.current(), second);
    plan.clear();
    EXPECT_EQ(plan.current(), nullptr);

    struct Case {
        std::uint64_t raw;
        bool first;
        double delay;
    };
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    for (const Case& c :
         {Case{0, true, 70}, Case{top, true, 110}, Case{0, false, 1080}, Case{top, false, 1920}}) {
        FixedRandom fixed(c.raw);
        FlightPlan p(fixed);
        p.scheduleNext(c.first, 1000);
        EXPECT_NEAR(p.nextAt(), 1000 + c.delay, 1e-6) << c.first << " " << c.raw;
    }
}

// Workspaces A ... E.
constexpr int A = 11, B = 12, C = 13, D = 14, E = 15;
const std::vector<int> spaces{A, B, C, D, E};

TEST(FlightPlanner, RoutesOverFiveWorkspaces) {
    struct Case {
        int mySpace;
        bool fromLeft; // fixed by the direction switch
        std::vector<int> route;
    };
    const Case cases[] = {
        {A, true, {A, B, C, D}}, {A, false, {A}},          {C, true, {C, D, E}}, {C, false, {C, B, A}},
        {E, true, {E}},          {E, false, {E, D, C, B}}, {B, false, {B, A}},   {B, true, {B, C, D, E}},
    };
    for (const Case& c : cases) {
        for (const bool coin : {false, true}) {
            const FlightPlanner::Route r = FlightPlanner::chooseRoute(coin, c.mySpace, spaces, c.fromLeft);
            EXPECT_EQ(r.fromLeft, c.fromLeft) << c.mySpace;
            EXPECT_EQ(r.spaces, c.route) << c.mySpace << " " << c.fromLeft;
        }
    }
}

TEST(FlightPlanner, UnknownWorkspacesGiveAnEmptyRouteAndKeepTheCoin) {
    const std::optional<bool> right = true;
    for (const bool coin : {false, true}) {
        for (const auto& r : {FlightPlanner::chooseRoute(coin, std::nullopt, spaces, right),
                              FlightPlanner::chooseRoute(coin, 99, spaces, right),
                              FlightPlanner::chooseRoute(coin, A, std::nullopt, right),
                              FlightPlanner::chooseRoute(coin, A, std::vector<int>{}, right)}) {
            EXPECT_EQ(r.fromLeft, coin);
            EXPECT_TRUE(r.spaces.empty());
        }
    }
}

TEST(FlightPlanner, EdgeWorkspacesPreferToFlyInward) {
    seedSharedRandom(99);
    int fromLeftOnA = 0, fromLeftOnE = 0, fromLeftOnC = 0;
    constexpr int runs = 4000;
    for (int i = 0; i < runs; ++i) {
        fromLeftOnA += FlightPlanner::chooseRoute(false, A, spaces, std::nullopt).fromLeft;
        fromLeftOnE += FlightPlanner::chooseRoute(false, E, spaces, std::nullopt).fromLeft;
        fromLeftOnC += FlightPlanner::chooseRoute(false, C, spaces, std::nullopt).fromLeft;
    }
    EXPECT_NEAR(fromLeftOnA / double(runs), 0.75, 0.03);
    EXPECT_NEAR(fromLeftOnE / double(runs), 0.25, 0.03);
    EXPECT_EQ(fromLeftOnC, 0) << "a middle workspace keeps the coin";
    // A single workspace keeps the coin too.
    EXPECT_TRUE(FlightPlanner::chooseRoute(true, A, std::vector<int>{A}, std::nullopt).fromLeft);
    EXPECT_EQ(FlightPlanner::chooseRoute(true, A, std::vector<int>{A}, std::nullopt).spaces,
              std::vector<int>{A});
}

TEST(FlightPlanner, PathsStayInTheirBandAndLegsJoin) {
    seedSharedRandom(5);
    SeededRandomSource random(8);
    const QSizeF size(1920, 900);
    const double lo = 0.36 * 900, hi = 0.9 * 900;
    for (int i = 0; i < 3000; ++i) {
        const std::optional<double> startY = i % 2 ? std::optional<double>(780) : std::nullopt;
        FlightPlanner::LegShape shape = FlightPlanner::newShape(size.width(), random);
        FlightPlanner::planRoute(shape, startY, size);
        const SantaFlight::Leg& l = shape.leg;
        if (startY) {
            EXPECT_EQ(l.y0, 780);
        }
        EXPECT_GE(l.y0, lo);
        EXPECT_LE(l.y1, hi);
        EXPECT_GE(l.y1, lo);
        const double mid = (l.y0 + l.y1) / 2;
        // The bow plus the wave never leave the band mid-leg.
        if (l.arc > 0) {
            EXPECT_LE(mid + l.arc + l.wave, hi + 1e-9);
        } else {
            EXPECT_GE(mid + l.arc - l.wave, lo - 1e-9);
        }
        EXPECT_TRUE(l.waveN == 1 || l.waveN == 2);
        EXPECT_GE(shape.flySpeed, 0.85 * 1920 / 8.5 - 1e-9);
        EXPECT_LE(shape.flySpeed, 1.2 * 1920 / 8.5 + 1e-9);
    }

    const std::vector<SantaFlight::Leg> legs = FlightPlanner::planLegs(4, size, random);
    ASSERT_EQ(legs.size(), 4u);
    for (std::size_t j = 0; j < legs.size(); ++j) {
        if (j > 0) {
            EXPECT_EQ(legs[j].y0, legs[j - 1].y1);
        }
        ASSERT_GE(legs[j].giftAts.size(), 1u);
        ASSERT_LE(legs[j].giftAts.size(), 3u);
        EXPECT_TRUE(std::is_sorted(legs[j].giftAts.begin(), legs[j].giftAts.end()));
        EXPECT_GE(legs[j].giftAts.front(), 0.25);
        EXPECT_LE(legs[j].giftAts.back(), 0.8);
    }
    EXPECT_EQ(FlightPlanner::planLegs(0, size, random).size(), 1u);
}

TEST(FlightPlanner, AHumpAfterAHighLegIsCutToTheBand) {
    // In a scene 900 high a hump that starts at 780 cannot bow above 810 with its middle.
    const QSizeF size(1440, 900);
    SeededRandomSource random(1);
    int humps = 0;
    for (std::uint64_t i = 1; humps < 20 && i < 2000; ++i) {
        const std::uint64_t seed = i * 0x9E3779B97F4A7C15ULL;
        seedSharedRandom(seed);
        if (const double g = frand(); g < 0.40 || g >= 0.58) continue;
        ++humps;
        seedSharedRandom(seed);
        FlightPlanner::LegShape shape = FlightPlanner::newShape(size.width(), random);
        FlightPlanner::planRoute(shape, 780, size);
        const double mid = (780 + shape.leg.y1) / 2;
        EXPECT_LE(shape.leg.y1, 540);
        EXPECT_NEAR(shape.leg.arc, std::min(810 - mid, shape.leg.arc), 1e-9);
        EXPECT_LE(shape.leg.arc, 810 - mid + 1e-9);
        EXPECT_GT(shape.leg.arc, 0);
    }
    EXPECT_EQ(humps, 20);
}

} // namespace
} // namespace flurrin
