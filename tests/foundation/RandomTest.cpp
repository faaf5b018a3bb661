#include "foundation/Random.h"

#include "foundation/Vec2.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

TEST(SeededRNG, GoldenValues) {
    SeededRNG one(1);
    EXPECT_EQ(one.next(), 0x40822041u);
    SeededRNG a(42);
    const std::uint64_t golden[] = {a.next(), a.next(), a.next()};
    SeededRNG b(42);
    for (std::uint64_t g : golden)
        EXPECT_EQ(b.next(), g);
}

TEST(SeededRNG, ZeroSeedStandsForTheGoldenRatioSeed) {
    SeededRNG zero(0), golden(0x9E3779B97F4A7C15ULL);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(zero.next(), golden.next());
}

TEST(SeededRNG, RangeDrawsStayInTheClosedRangeAndRepeat) {
    SeededRNG a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const double x = a.r(-2, 3);
        EXPECT_GE(x, -2);
        EXPECT_LE(x, 3);
        EXPECT_EQ(x, b.r(-2, 3));
    }
    EXPECT_EQ(a.r(4, 4), 4);
}

TEST(SharedRandom, FrandAndRnd) {
    seedSharedRandom(12345);
    const double first = frand();
    seedSharedRandom(12345);
    EXPECT_EQ(frand(), first) << "a fixed seed replays";
    for (int i = 0; i < 1000; ++i) {
        const double f = frand();
        EXPECT_GE(f, 0);
        EXPECT_LT(f, 1);
        const double reversed = rnd(1, 0);
        EXPECT_GT(reversed, 0);
        EXPECT_LE(reversed, 1);
    }
    EXPECT_EQ(rnd(5, 5), 5);
}

TEST(RandomSource, SeededSourceReplaysAndStaysInRange) {
    SeededRandomSource a(3), b(3);
    for (int i = 0; i < 200; ++i) {
        const auto n = a.uniformInt(-2, 2);
        EXPECT_GE(n, -2);
        EXPECT_LE(n, 2);
        EXPECT_EQ(n, b.uniformInt(-2, 2));
        const double u = a.uniform(10, 20);
        EXPECT_GE(u, 10);
        EXPECT_LT(u, 20);
        b.uniform(10, 20);
    }
}

TEST(Vec2, Operations) {
    EXPECT_DOUBLE_EQ((Vec2{3, 4}).length(), 5);
    EXPECT_EQ((Vec2{1, -2} * 3), (Vec2{3, -6}));
    EXPECT_EQ((Vec2{1, 2} + Vec2{-1, 5}), (Vec2{0, 7}));
}

} // namespace
