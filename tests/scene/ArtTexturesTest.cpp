#include "foundation/Random.h"
#include "scene/art/ArtExport.h"
#include "scene/art/MittenCursor.h"
#include "scene/art/Tex.h"
#include "sprite/ArtCanvas.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// Pixel at picture point (x, y), origin lower-left.
QRgb at(const QImage& img, int x, int y) {
    return img.pixel(x, img.height() - 1 - y);
}

bool premultiplied(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qRed(p) > qAlpha(p) || qGreen(p) > qAlpha(p) || qBlue(p) > qAlpha(p)) return false;
        }
    return true;
}

struct SizeCase {
    const char* name;
    const TexturePtr& (*get)();
    QSize size;
    bool mipmaps;
};

TEST(ArtTextures, SizesMipmapsIdentityAndPremultipliedPixels) {
    const SizeCase cases[] = {
        {"flake", Tex::flake, {64, 64}, true},  {"bokeh", Tex::bokeh, {64, 64}, true},
        {"star", Tex::star, {64, 64}, false},   {"streak", Tex::streak, {300, 10}, false},
        {"lump", Tex::lump, {256, 256}, false}, {"ball", Tex::ball, {256, 256}, false}};
    for (const auto& c : cases) {
        const TexturePtr& t = c.get();
        EXPECT_EQ(t->pixelSize(), c.size) << c.name;
        EXPECT_EQ(t->hasMipmaps(), c.mipmaps) << c.name;
        EXPECT_EQ(c.get().get(), t.get()) << c.name;
        EXPECT_EQ(t->image().format(), QImage::Format_ARGB32_Premultiplied) << c.name;
        EXPECT_TRUE(premultiplied(t->image())) << c.name;
    }
    ASSERT_EQ(Tex::crystals().size(), 3u);
    for (const auto& t : Tex::crystals()) {
        EXPECT_EQ(t->pixelSize(), QSize(128, 128));
        EXPECT_TRUE(t->hasMipmaps());
    }
    EXPECT_EQ(Tex::crystals()[0].get(), Tex::crystals()[0].get());
}

TEST(ArtTextures, PixelProbes) {
    const QImage flake = Tex::flake()->image();
    EXPECT_GE(qAlpha(at(flake, 32, 32)), 250);
    EXPECT_EQ(qRed(at(flake, 32, 32)), qAlpha(at(flake, 32, 32)));
    EXPECT_EQ(qAlpha(at(flake, 1, 1)), 0);
    // The grey under-glow sits low: below the body it shows more than above it.
    EXPECT_GT(qAlpha(at(flake, 32, 32 - 27)), qAlpha(at(flake, 32, 32 + 27)));

    const QImage star = Tex::star()->image();
    EXPECT_GT(qAlpha(at(star, 32, 55)), 200); // the upper point, just inside its tip
    EXPECT_LT(qAlpha(at(star, 32, 6)), 120);  // between the two lower points there is only glow

    const QImage streak = Tex::streak()->image();
    EXPECT_EQ(qAlpha(at(streak, 0, 5)), 0);
    int brightest = 0;
    for (int x = 0; x < 300; ++x)
        if (qAlpha(at(streak, x, 5)) > qAlpha(at(streak, brightest, 5))) brightest = x;
    EXPECT_NEAR(brightest, 294, 1);

    const QImage lump = Tex::lump()->image();
    for (int y = 0; y < 66; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(qAlpha(at(lump, x, y)), 0) << x << "," << y;
    EXPECT_EQ(qAlpha(at(lump, 128, 120)), 255);

    const QImage ball = Tex::ball()->image();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double r = std::hypot(x + 0.5 - 128, y + 0.5 - 128);
            if (r > 126.5) {
                ASSERT_EQ(qAlpha(at(ball, x, y)), 0) << x << "," << y;
            }
        }
    // The light spot is up and to the left.
    EXPECT_GT(qRed(at(ball, 90, 170)), qRed(at(ball, 170, 90)));
}

TEST(ArtTextures, CrystalKindsOutsideTheTableDrawKindTwo) {
    auto draw = [](int kind) {
        ArtCanvas c(QSizeF(128, 128));
        Tex::drawCrystal(c.painter(), 128, kind);
        return c.finish();
    };
    const QImage two = draw(2);
    EXPECT_EQ(draw(3), two);
    EXPECT_EQ(draw(-1), two);
    EXPECT_NE(draw(0), two);
    // The first arm points straight up; its tip is bright.
    EXPECT_GT(qAlpha(at(two, 64, 64 + 50)), 200);
    EXPECT_EQ(qAlpha(at(two, 2, 2)), 0);
}

TEST(ArtTextures, LumpAndBallAreStableForASeed) {
    seedSharedRandom(31);
    const QImage lumpA = Tex::paintLump();
    const QImage ballA = Tex::paintBall();
    seedSharedRandom(31);
    EXPECT_EQ(Tex::paintLump(), lumpA);
    EXPECT_EQ(Tex::paintBall(), ballA);
    seedSharedRandom(32);
    EXPECT_NE(Tex::paintLump(), lumpA);
}

TEST(MittenCursor, BothPicturesShareSizeAndDifferOnlyByTheBall) {
    const QImage open = MittenCursor::image(false, 1);
    const QImage holding = MittenCursor::image(true, 1);
    EXPECT_EQ(open.size(), QSize(34, 38));
    EXPECT_EQ(MittenCursor::image(false, 3).size(), QSize(100, 113));
    ASSERT_EQ(open.size(), holding.size());
    // The hot spot lies on the mitten; the body beside the emblem is red.
    EXPECT_EQ(qAlpha(open.pixel(17, 17)), 255);
    const QRgb body = open.pixel(21, 23);
    EXPECT_GT(qRed(body), 150);
    EXPECT_LT(qGreen(body), 80);
    // The ball and its soft shadow sit on the upper part (design y from 34.4 up: the top rows).
    int differTop = 0, differBottom = 0;
    for (int y = 0; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x)
            if (open.pixel(x, y) != holding.pixel(x, y)) ++(y < 20 ? differTop : differBottom);
    EXPECT_GT(differTop, 50);
    EXPECT_EQ(differBottom, 0);
    EXPECT_EQ(qAlpha(open.pixel(33, 0)), 0);
}

TEST(MittenCursor, CursorsAreMadeOnceWithTheHotSpot) {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "scene_tests";
        static char* argv[] = {name, nullptr};
        static QGuiApplication app(argc, argv);
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        GTEST_SKIP() << "needs a GUI application";
    EXPECT_EQ(&MittenCursor::open(), &MittenCursor::open());
    EXPECT_EQ(MittenCursor::open().hotSpot(), QPoint(17, 17));
    EXPECT_EQ(MittenCursor::holding().hotSpot(), QPoint(17, 17));
    EXPECT_EQ(MittenCursor::open().pixmap().size(), MittenCursor::holding().pixmap().size());
}

TEST(ArtExport, WritesEveryPictureIntoAnExistingFolderOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(exportArt(dir.path()));
    for (const char* name : {"sleigh", "reindeer-0", "reindeer-1", "gift-0", "gift-1", "gift-2", "star",
                             "lump", "snowball", "flake", "crystal-0", "crystal-1", "crystal-2", "bokeh",
                             "streak", "mitten-open", "mitten-holding"}) {
        const QImage img(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        EXPECT_FALSE(img.isNull()) << name;
    }
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("snowball.png"))).size(), QSize(256, 256));
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("sleigh.png"))).size(), QSize(288, 228));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("gift-3.png"))));

    const QString missing = dir.filePath(QStringLiteral("nope"));
    EXPECT_FALSE(exportArt(missing));
    EXPECT_FALSE(QDir(missing).exists());
}

} // namespace
} // namespace flurrin
