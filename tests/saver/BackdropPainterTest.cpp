#include "saver/BackdropPainter.h"

#include "support/EventLoop.h"

#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// A picture of four quarters: red and blue above, green and yellow below. Stretched 8.3 times, its
// seams blend over some 8 pixels, so the pixels looked at keep 10 from them.
TexturePtr quarters() {
    QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, 32, 18, Qt::red);
    p.fillRect(32, 0, 32, 18, Qt::blue);
    p.fillRect(0, 18, 32, 18, Qt::green);
    p.fillRect(32, 18, 32, 18, Qt::yellow);
    return Texture::fromImage(image);
}

bool near(QRgb pixel, const QColor& colour) {
    return std::abs(qRed(pixel) - colour.red()) <= 4 && std::abs(qGreen(pixel) - colour.green()) <= 4 &&
           std::abs(qBlue(pixel) - colour.blue()) <= 4;
}

TEST(BackdropPainter, CoversTheSceneCentredAndZoomsAboutItsBottomLeftCorner) {
    // 64 x 36 covers 400 x 300 as 533.3 x 300, centred: the quarters meet at (200, 150).
    BackdropPainter::Request request{quarters(), nullptr, 0, QSizeF(400, 300), 1, 1};
    const QImage plain = BackdropPainter::painted(request);
    ASSERT_EQ(plain.size(), QSize(400, 300));
    EXPECT_TRUE(near(plain.pixel(190, 140), Qt::red));
    EXPECT_TRUE(near(plain.pixel(210, 140), Qt::blue));
    EXPECT_TRUE(near(plain.pixel(190, 160), Qt::green));
    EXPECT_TRUE(near(plain.pixel(210, 160), Qt::yellow));
    EXPECT_TRUE(near(plain.pixel(0, 0), Qt::red) && near(plain.pixel(399, 299), Qt::yellow))
        << "to the edges";

    // Zoomed 1.06 about the bottom-left corner: the meeting point moves to (212, 300 - 159).
    request.zoom = 1.06;
    const QImage zoomed = BackdropPainter::painted(request);
    EXPECT_TRUE(near(zoomed.pixel(202, 131), Qt::red));
    EXPECT_TRUE(near(zoomed.pixel(222, 131), Qt::blue));
    EXPECT_TRUE(near(zoomed.pixel(202, 151), Qt::green));
    EXPECT_TRUE(near(zoomed.pixel(222, 151), Qt::yellow));

    // At two pixels per point, everything twice as far.
    request.pixelsPerPoint = 2;
    const QImage sharp = BackdropPainter::painted(request);
    ASSERT_EQ(sharp.size(), QSize(800, 600));
    EXPECT_TRUE(near(sharp.pixel(404, 262), Qt::red));
    EXPECT_TRUE(near(sharp.pixel(444, 302), Qt::yellow));
}

TEST(BackdropPainter, BlendsTheSecondPictureOverTheFirst) {
    QImage white(8, 8, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    const QImage blended =
        BackdropPainter::painted({quarters(), Texture::fromImage(white), 0.25, QSizeF(400, 300), 1, 1});
    EXPECT_TRUE(near(blended.pixel(100, 250), QColor(64, 255, 64))) << "green, a quarter white";
}

TEST(BackdropPainter, PaintsOffTheMainThreadAndHandsThePictureBack) {
    ensureCoreApplication();
    BackdropPainter painter;
    TexturePtr picture;
    QThread* deliveredOn = nullptr;
    painter.paint({quarters(), nullptr, 0, QSizeF(40, 30), 1, 1}, [&](const TexturePtr& p) {
        picture = p;
        deliveredOn = QThread::currentThread();
    });
    EXPECT_TRUE(waitUntil([&] { return picture != nullptr; }));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_EQ(picture->pixelSize(), QSize(40, 30));
}

} // namespace
