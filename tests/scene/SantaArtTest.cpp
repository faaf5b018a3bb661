#include "scene/santa/SantaArt.h"

#include <QImage>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// Pixel at picture point (x, y) in points, origin lower-left, 3 pixels per point.
QRgb atPoint(const QImage& img, double x, double y) {
    return img.pixel(static_cast<int>(x * 3), img.height() - 1 - static_cast<int>(y * 3));
}

bool near(QRgb p, const QColor& c, int tolerance = 6) {
    return qAlpha(p) == 255 && std::abs(qRed(p) - c.red()) <= tolerance &&
           std::abs(qGreen(p) - c.green()) <= tolerance && std::abs(qBlue(p) - c.blue()) <= tolerance;
}

// Pixels of colour `c` inside the rectangle of points [x0, x1) x [y0, y1).
int count(const QImage& img, const QColor& c, double x0, double x1, double y0, double y1) {
    int n = 0;
    for (double x = x0; x < x1; x += 1.0 / 3)
        for (double y = y0; y < y1 && y < img.height() / 3.0; y += 1.0 / 3)
            if (near(atPoint(img, x, y), c)) ++n;
    return n;
}

// The first and last pixel columns holding anything, in pixels.
std::pair<int, int> opaqueColumns(const QImage& img) {
    int first = img.width(), last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (qAlpha(img.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(SantaArt, TexturesHaveTheirSizesAndAreMadeOnce) {
    struct Case {
        const char* name;
        const TexturePtr& texture;
        QSize pixels;
    };
    const Case cases[] = {{"reindeer-0", SantaArt::reindeer()[0], {186, 162}},
                          {"reindeer-1", SantaArt::reindeer()[1], {186, 162}},
                          {"sleigh", SantaArt::sleigh(), {288, 228}},
                          {"gift-0", SantaArt::gifts()[0], {66, 72}},
                          {"gift-1", SantaArt::gifts()[1], {66, 72}},
                          {"gift-2", SantaArt::gifts()[2], {66, 72}},
                          {"sparkle", SantaArt::sparkle(), {30, 30}}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.texture->pixelSize(), c.pixels) << c.name;
        EXPECT_FALSE(c.texture->hasMipmaps()) << c.name;
        EXPECT_EQ(c.texture->image().format(), QImage::Format_ARGB32_Premultiplied) << c.name;
    }
    EXPECT_EQ(SantaArt::sleigh().get(), SantaArt::sleigh().get());
    EXPECT_EQ(SantaArt::gifts()[1].get(), SantaArt::gifts()[1].get());
    EXPECT_EQ(SantaArt::giftSize, QSizeF(22, 24));
}

TEST(SantaArt, ReindeerFramesDifferOnlyInTheLegsAndFaceLeft) {
    const QImage stretched = SantaArt::reindeer()[0]->image();
    const QImage gathered = SantaArt::reindeer()[1]->image();
    // Above the hips (22 pt, plus the legs' half width and a little antialiasing) both are the same.
    for (int y = 0; y < stretched.height() - 3 * 25; ++y)
        for (int x = 0; x < stretched.width(); ++x)
            ASSERT_EQ(stretched.pixel(x, y), gathered.pixel(x, y)) << x << "," << y;
    EXPECT_NE(stretched, gathered);
    // Stretched hooves reach out to both ends; gathered ones stand under the body.
    const QColor hoof = SantaArt::palette().hoof;
    for (const auto& [x, y] : {std::pair{4.0, 11.8}, std::pair{61.0, 14.8}}) {
        EXPECT_TRUE(near(atPoint(stretched, x, y), hoof)) << x;
        EXPECT_EQ(qAlpha(atPoint(gathered, x, y)), 0) << x;
    }
    EXPECT_TRUE(near(atPoint(gathered, 16, 7.8), hoof));
    // The antlers rise at the top left (the head leads), none at the top right.
    const QColor antler = SantaArt::palette().antler;
    EXPECT_GT(count(stretched, antler, 10, 28, 47, 54), 40);
    EXPECT_EQ(count(stretched, antler, 31, 62, 40, 54), 0);
    // Body fur in the middle, the white tail behind.
    EXPECT_TRUE(near(atPoint(stretched, 34, 31), SantaArt::palette().fur));
    EXPECT_TRUE(near(atPoint(stretched, 55.5, 30), SantaArt::palette().white));
}

TEST(SantaArt, SleighRunsFromTheRunnersCurlToTheSack) {
    const QImage sleigh = SantaArt::sleigh()->image();
    const auto [first, last] = opaqueColumns(sleigh);
    EXPECT_GE(first, 3 * 1.5);
    EXPECT_LE(first, 3 * 3);
    EXPECT_GE(last, 3 * 92);
    EXPECT_LE(last, 3 * 95);
    const SantaArt::Palette& c = SantaArt::palette();
    EXPECT_TRUE(near(atPoint(sleigh, 50, 22), c.red, 60)) << "the body (under its gloss)";
    EXPECT_TRUE(near(atPoint(sleigh, 47, 50), c.white)) << "the beard";
    EXPECT_TRUE(near(atPoint(sleigh, 50, 8), c.goldDark)) << "the runner";
    EXPECT_TRUE(near(atPoint(sleigh, 57.2, 71.8), c.white)) << "the pompom";
    EXPECT_EQ(qAlpha(atPoint(sleigh, 10, 70)), 0);
}

TEST(SantaArt, GiftsAreRedGreenBlueWithTheBowOnTop) {
    const auto& gifts = SantaArt::gifts();
    const QImage red = gifts[0]->image(), green = gifts[1]->image(), blue = gifts[2]->image();
    const QRgb r = atPoint(red, 5, 5), g = atPoint(green, 5, 5), b = atPoint(blue, 5, 5);
    EXPECT_GT(qRed(r), 2 * std::max(qGreen(r), qBlue(r)));
    EXPECT_GT(qGreen(g), std::max(qRed(g), qBlue(g)));
    EXPECT_GT(qBlue(b), std::max(qRed(b), qGreen(b)));
    // The ribbon crosses the box; the bow stands above it (the box ends at 16 pt).
    EXPECT_TRUE(near(atPoint(red, 11, 5), SantaArt::palette().gold));
    EXPECT_GT(qAlpha(atPoint(red, 5, 18.5)), 200);
    EXPECT_EQ(qAlpha(atPoint(red, 1, 22)), 0);
}

TEST(SantaArt, SparkleIsAWarmGlowFadingOut) {
    const QImage s = SantaArt::sparkle()->image();
    const QRgb centre = s.pixel(15, 15);
    EXPECT_GT(qAlpha(centre), 200);
    EXPECT_GT(qRed(centre), qBlue(centre));
    EXPECT_EQ(qAlpha(s.pixel(0, 0)), 0);
    EXPECT_LT(qAlpha(s.pixel(15, 1)), qAlpha(s.pixel(15, 8)));
}

} // namespace
} // namespace flurrin
