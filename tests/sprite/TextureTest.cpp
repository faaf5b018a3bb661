#include "sprite/Texture.h"

#include "SpriteTestUtil.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

TEST(Texture, MipChainHalvesDownToOnePixel) {
    QImage img(64, 32, QImage::Format_ARGB32);
    img.fill(QColor(255, 255, 255, 128));
    const auto t = Texture::fromImage(img, true);
    ASSERT_EQ(t->mipLevels(), 7);
    EXPECT_EQ(t->mipLevel(1).size(), QSize(32, 16));
    EXPECT_EQ(t->mipLevel(6).size(), QSize(1, 1));
    EXPECT_EQ(t->imageFor(QSizeF(64, 32)).size(), QSize(64, 32));
    EXPECT_EQ(t->imageFor(QSizeF(10, 5)).size(), QSize(16, 8));
    // Premultiplied: half-transparent white is stored as half grey.
    EXPECT_EQ(t->image().format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_NEAR(qRed(reinterpret_cast<const QRgb*>(t->image().constScanLine(0))[0]), 128, 1);

    const auto plain = Texture::fromImage(img);
    EXPECT_EQ(plain->mipLevels(), 1);
    EXPECT_EQ(plain->imageFor(QSizeF(2, 2)).size(), QSize(64, 32));
}

TEST(Texture, TintsAreCachedAndKeepAlpha) {
    QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(255, 255, 255, 128));
    const auto t = Texture::fromImage(img);
    EXPECT_EQ(t->tinted(Qt::red, 0), t);
    const auto red = t->tinted(Qt::red, 1);
    EXPECT_EQ(t->tinted(Qt::red, 1), red);
    const QRgb p = reinterpret_cast<const QRgb*>(red->image().constScanLine(0))[0];
    EXPECT_EQ(qAlpha(p), 128);
    EXPECT_EQ(qRed(p), 128);
    EXPECT_EQ(qGreen(p), 0);
    EXPECT_NE(t->tinted(Qt::red, 0.5), red);
}

TEST(Texture, MultiplyTintKeepsShadingWhereMixFlattensIt) {
    QImage img(2, 1, QImage::Format_ARGB32_Premultiplied);
    img.setPixel(0, 0, qRgba(255, 255, 255, 255));
    img.setPixel(1, 0, qRgba(60, 60, 60, 255));
    const auto t = Texture::fromImage(img);
    const QColor blue(100, 150, 200);
    const QImage lit = t->tinted(blue, 1, TintMode::Multiply)->image();
    EXPECT_EQ(lit.pixel(0, 0), qRgba(100, 150, 200, 255)) << "white takes the colour";
    EXPECT_EQ(lit.pixel(1, 0), qRgba(24, 35, 47, 255)) << "grey is lit by it, staying darker";
    const QImage half = t->tinted(blue, 0.5, TintMode::Multiply)->image();
    EXPECT_NEAR(qBlue(half.pixel(0, 0)), 227, 1);
    const QImage flat = t->tinted(blue, 1, TintMode::Mix)->image();
    EXPECT_EQ(flat.pixel(0, 0), flat.pixel(1, 0)) << "a full mix is a silhouette";
    EXPECT_NE(t->tinted(blue, 1, TintMode::Mix), t->tinted(blue, 1, TintMode::Multiply));
}

TEST(Texture, ClampedEdgesRepeatTheEdgePixelsInTheBorder) {
    QImage img(2, 2, QImage::Format_ARGB32_Premultiplied);
    img.fill(qRgba(10, 20, 30, 255));
    img.setPixel(1, 1, qRgba(200, 100, 50, 255));
    const QImage soft = Texture::fromImage(img)->paddedFor(QSizeF(2, 2));
    EXPECT_EQ(qAlpha(soft.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(soft.pixel(3, 2)), 0);
    const auto clamped = Texture::fromImage(img, false, TextureEdges::Clamped);
    const QImage hard = clamped->paddedFor(QSizeF(2, 2));
    ASSERT_EQ(hard.size(), QSize(4, 4));
    EXPECT_EQ(hard.pixel(0, 0), img.pixel(0, 0));
    EXPECT_EQ(hard.pixel(3, 2), img.pixel(1, 1));
    EXPECT_EQ(hard.pixel(2, 3), img.pixel(1, 1));
    EXPECT_EQ(qAlpha(clamped->tinted(Qt::red, 1)->paddedFor(QSizeF(2, 2)).pixel(0, 0)), 255)
        << "tints keep the edges";
}

TEST(Texture, NullImageGivesATransparentPixel) {
    const auto t = Texture::fromImage(QImage());
    EXPECT_EQ(t->pixelSize(), QSize(1, 1));
    EXPECT_EQ(qAlpha(t->image().pixel(0, 0)), 0);
}

} // namespace
} // namespace flurrin
