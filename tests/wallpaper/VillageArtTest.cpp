#include "wallpaper/village/VillageArt.h"

#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

std::pair<double, double> heightRange(const std::vector<QPointF>& points) {
    const auto [lo, hi] =
        std::minmax_element(points.begin(), points.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
    return {lo->y(), hi->y()};
}

TEST(VillageArt, RidgeSpansItsWidthAndStretchesToBaseAndTop) {
    for (const std::uint64_t seed : {0, 7, 23}) {
        SCOPED_TRACE(seed);
        const auto points = VillageArt::ridge(320, 100, 180, 0.55, seed);
        ASSERT_EQ(points.size(), 33U);
        EXPECT_DOUBLE_EQ(points.front().x(), 0);
        EXPECT_DOUBLE_EQ(points[16].x(), 160);
        EXPECT_DOUBLE_EQ(points.back().x(), 320);
        const auto [lo, hi] = heightRange(points);
        EXPECT_DOUBLE_EQ(lo, 100);
        EXPECT_DOUBLE_EQ(hi, 180);
        EXPECT_EQ(VillageArt::ridge(320, 100, 180, 0.55, seed), points) << "a seed gives the same ridge";
    }
    EXPECT_NE(VillageArt::ridge(320, 100, 180, 0.55, 7), VillageArt::ridge(320, 100, 180, 0.55, 8));
    // Base equal to top: a flat line there (the range below 1 divides by 1).
    for (const QPointF& p : VillageArt::ridge(100, 50, 50, 0.55, 3))
        EXPECT_DOUBLE_EQ(p.y(), 50);
}

TEST(VillageArt, SmoothHillStaysWithinItsAmplitude) {
    const auto points = VillageArt::smoothHill(600, 200, 12, 63);
    ASSERT_EQ(points.size(), 121U);
    EXPECT_DOUBLE_EQ(points[60].x(), 300);
    EXPECT_DOUBLE_EQ(points.back().x(), 600);
    const auto [lo, hi] = heightRange(points);
    EXPECT_GE(lo, 188);
    EXPECT_LE(hi, 212);
    EXPECT_GT(hi - lo, 1) << "the hill is not flat";
    EXPECT_EQ(VillageArt::smoothHill(600, 200, 12, 63), points);
}

TEST(VillageArt, HouseHasOneWindowUpToSixtySixAndTwoAbove) {
    ASSERT_EQ(VillageArt::houseWindows(66).size(), 1U);
    EXPECT_EQ(VillageArt::houseWindows(66)[0], QRectF(36.5, 7, 9, 10)) << "centred on the wall";
    ASSERT_EQ(VillageArt::houseWindows(66.01).size(), 2U);
    EXPECT_EQ(VillageArt::houseWindows(54).size(), 1U);
    EXPECT_EQ(VillageArt::houseWindows(78).size(), 2U);

    for (const std::uint64_t seed : {std::uint64_t{300}, std::uint64_t{1} << 62, ~std::uint64_t{0}}) {
        const VillageArt::House house = VillageArt::house(seed);
        const double wall = house.size.width() - 16;
        EXPECT_GE(wall, 54);
        EXPECT_LE(wall, 78);
        EXPECT_EQ(house.windows, VillageArt::houseWindows(wall)) << seed;
        EXPECT_GT(house.chimney.y(), house.size.height() - 16) << "smoke starts above the ridge";
    }
}

TEST(VillageArt, MoonPhasesLightTheRightPartOfTheDisc) {
    // 40 x 40 points at 3 pixels per point; the disc's centre is (60, 60) in pixels.
    const auto alphaAt = [](const QImage& moon, int x, int y) { return qAlpha(moon.pixel(x, y)); };
    const QImage newMoon = VillageArt::moon(0)->image();
    ASSERT_EQ(newMoon.size(), QSize(120, 120));
    EXPECT_NEAR(alphaAt(newMoon, 60, 90), 89, 2) << "only the dark disc (between the craters)";
    EXPECT_NEAR(alphaAt(newMoon, 95, 60), 89, 2);
    EXPECT_EQ(alphaAt(newMoon, 2, 2), 0) << "outside the disc";

    const QImage full = VillageArt::moon(0.5)->image();
    for (const QPoint p : {QPoint(60, 60), QPoint(20, 60), QPoint(100, 60), QPoint(60, 15)})
        EXPECT_EQ(alphaAt(full, p.x(), p.y()), 255) << p.x() << "," << p.y();

    const QImage firstQuarter = VillageArt::moon(0.25)->image();
    EXPECT_EQ(alphaAt(firstQuarter, 95, 60), 255) << "lit on the right";
    EXPECT_NEAR(alphaAt(firstQuarter, 25, 60), 89, 2) << "dark on the left";
    const QImage lastQuarter = VillageArt::moon(0.75)->image();
    EXPECT_EQ(alphaAt(lastQuarter, 25, 60), 255);
    EXPECT_NEAR(alphaAt(lastQuarter, 95, 60), 89, 2);
}

TEST(VillageArt, TheSameSeedPaintsTheSameBytes) {
    const auto paint = [](std::uint64_t seed) {
        return VillageArt::mountains(300, 160, 80, 140, seed, VillageArt::c(0.94, 0.96, 1),
                                     VillageArt::c(0.74, 0.8, 0.9), VillageArt::c(0.55, 0.62, 0.78, 0.55))
            ->image();
    };
    const QImage once = paint(7);
    EXPECT_EQ(once.size(), QSize(450, 240)) << "1.5 pixels per point";
    EXPECT_EQ(paint(7), once);
    EXPECT_NE(paint(8), once);
    EXPECT_EQ(VillageArt::forestHill(300, 120, 60, 8, 20, 1.4, 31)->image(),
              VillageArt::forestHill(300, 120, 60, 8, 20, 1.4, 31)->image());
    EXPECT_EQ(VillageArt::cloud(100)->image(), VillageArt::cloud(100)->image());
    const auto field = VillageArt::snowfield(300, 100, 60, 6, 57);
    EXPECT_EQ(field.points, VillageArt::smoothHill(300, 60, 6, 57)) << "houses stand on the field's line";
    EXPECT_EQ(field.texture->image(), VillageArt::snowfield(300, 100, 60, 6, 57).texture->image());
}

TEST(VillageArt, GradientHasTheTopColourAtTheTop) {
    const QImage sky = VillageArt::gradient(Qt::blue, Qt::red)->image();
    ASSERT_EQ(sky.size(), QSize(2, 256));
    EXPECT_GT(qBlue(sky.pixel(0, 0)), 250);
    EXPECT_GT(qRed(sky.pixel(0, 255)), 250);
}

} // namespace
