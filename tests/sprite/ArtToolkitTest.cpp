/*
 * Checks the drawing helpers on a lower-left-origin ArtCanvas: point-to-pixel scaling, soft
 * shadows from drawWithShadow, linear and radial gradients from art, winding fills and antialiased
 * clips. Each test paints through canvas.painter(), calls finish for the image and reads alpha or
 * colour at chosen points.
 */
#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

// Alpha at picture point (x, y), origin lower-left, of an image at 1 pixel per point.
int alphaAt(const QImage& img, int x, int y) {
    // QImage rows run top-down, so point y maps to row height − 1 − y.
    return qAlpha(img.pixel(x, img.height() - 1 - y));
}

TEST(ArtCanvas, LowerLeftOriginAndPixelsPerPoint) {
    ArtCanvas canvas(QSizeF(10, 20), 3);
    canvas.painter().fillRect(QRectF(0, 0, 10, 5), Qt::black); // the bottom quarter
    const QImage img = canvas.finish();
    ASSERT_EQ(img.size(), QSize(30, 60));
    // At 3 pixels per point the bottom 5 points are rows 45 to 59, so row 59 is filled and row 44,
    // just above, is not.
    EXPECT_EQ(qAlpha(img.pixel(15, 59)), 255);
    EXPECT_EQ(qAlpha(img.pixel(15, 44)), 0);
    EXPECT_EQ(qAlpha(img.pixel(15, 0)), 0);
}

TEST(SoftShadow, FallsWhereTheOffsetPointsAndStaysSoft) {
    ArtCanvas canvas(QSizeF(40, 40));
    // With the origin at lower left, the offset (0, −8) puts the shadow 8 points below the shape:
    // the shape spans y 20 to 30 and the shadow box about 12 to 22.
    drawWithShadow(canvas.painter(), {QPointF(0, -8), 4, QColor(0, 0, 0, 255)},
                   [](QPainter& p) { p.fillRect(QRectF(10, 20, 20, 10), Qt::white); });
    const QImage img = canvas.finish();
    // The shape itself, opaque white on top of its shadow.
    EXPECT_EQ(img.pixel(20, 40 - 1 - 25), qRgb(255, 255, 255));
    // Below the shape: the shadow (dark, partly opaque); above it: nothing.
    const int below = alphaAt(img, 20, 15);
    EXPECT_GT(below, 100);
    EXPECT_EQ(qRed(img.pixel(20, 40 - 1 - 15)), 0);
    EXPECT_EQ(alphaAt(img, 20, 36), 0);
    // Blurred edge: the shadow fades out a few pixels beyond its box.
    EXPECT_GT(alphaAt(img, 20, 11), 0);
    EXPECT_LT(alphaAt(img, 20, 11), below);
}

TEST(ArtPaint, LinearGradientPaintsNothingBeyondItsEnds) {
    ArtCanvas canvas(QSizeF(100, 10));
    art::fillLinearGradient(canvas.painter(), {20, 0}, {80, 0}, {{0, Qt::red}, {1, Qt::blue}});
    const QImage img = canvas.finish();
    // Without the two trailing flags, nothing is painted before x 20 or after x 80.
    EXPECT_EQ(alphaAt(img, 10, 5), 0);
    EXPECT_EQ(alphaAt(img, 90, 5), 0);
    EXPECT_EQ(alphaAt(img, 50, 5), 255);
    EXPECT_GT(qRed(img.pixel(22, 5)), qBlue(img.pixel(22, 5)));

    ArtCanvas extended(QSizeF(100, 10));
    art::fillLinearGradient(extended.painter(), {20, 0}, {80, 0}, {{0, Qt::red}, {1, Qt::blue}}, true, true);
    const QImage ext = extended.finish();
    EXPECT_EQ(ext.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(ext.pixel(95, 5), qRgb(0, 0, 255));
}

TEST(ArtPaint, RadialGradientStopsAtItsEndCircleAndInterpolatesComponents) {
    ArtCanvas canvas(QSizeF(40, 40));
    art::fillRadialGradient(canvas.painter(), {20, 20}, 0, {20, 20}, 10,
                            {{0, art::rgba(1, 1, 1, 1)}, {1, art::rgba(1, 1, 1, 0.5)}});
    const QImage img = canvas.finish();
    EXPECT_NEAR(alphaAt(img, 20, 20), 250, 6);
    // Radius 9 is 0.9 of the way out, so alpha is 1 − 0.5 × 0.9 = 0.55, about 140 of 255.
    EXPECT_NEAR(alphaAt(img, 20, 29), 140, 20);
    EXPECT_EQ(alphaAt(img, 20, 32), 0);
    EXPECT_EQ(alphaAt(img, 2, 2), 0);
}

TEST(ArtPaint, WindingPathFillsOverlaps) {
    QPainterPath path = art::windingPath();
    path.addRect(QRectF(0, 0, 20, 20));
    path.addRect(QRectF(10, 0, 20, 20));
    ArtCanvas canvas(QSizeF(30, 20));
    canvas.painter().fillPath(path, Qt::black);
    const QImage img = canvas.finish();
    // x 15 lies in both rectangles; a winding fill keeps it filled where even-odd would leave a
    // hole.
    EXPECT_EQ(alphaAt(img, 15, 10), 255);
    EXPECT_DOUBLE_EQ(art::degrees(3.141592653589793), 180);
}

TEST(ArtPaint, ClipsAreAntialiased) {
    ArtCanvas canvas(QSizeF(40, 40));
    QPainter& p = canvas.painter();
    p.setRenderHint(QPainter::Antialiasing, false);
    art::clipTo(p, art::ellipse(QRectF(5, 5, 30, 30)));
    p.fillRect(QRectF(0, 0, 40, 40), Qt::black);
    const QImage img = canvas.finish();
    int partial = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int a = qAlpha(img.pixel(x, y));
            if (a > 0 && a < 255) ++partial;
        }
    // Antialiasing is off on the painter, so partly covered pixels along the ellipse can only come
    // from the clip.
    EXPECT_GT(partial, 20);
}

} // namespace
} // namespace flurrin
