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

TEST(Texture, NullImageGivesATransparentPixel) {
    const auto t = Texture::fromImage(QImage());
    EXPECT_EQ(t->pixelSize(), QSize(1, 1));
    EXPECT_EQ(qAlpha(t->image().pixel(0, 0)), 0);
}

} // namespace
} // namespace flurrin
