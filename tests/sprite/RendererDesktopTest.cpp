/*
 * Paints a sprite scene straight into the backing store of a real raster window that has an alpha
 * channel, then reads the pixels back from that store. prepare returns the dirty region, the store
 * opens painting on that region, and paint writes through a painter on the store's device. The
 * test needs a widget application and a window system.
 */
#include "SpriteTestUtil.h"
#include "sprite/Renderer.h"
#include "sprite/SpriteNode.h"
#include "support/EventLoop.h"

#include <QBackingStore>
#include <QPainter>
#include <QSurfaceFormat>
#include <QWindow>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// The overlay's target: the X11 backing store of a window with alpha is an image the renderer
// writes itself, and what it writes lands in the store.
TEST(RendererDesktop, PaintsATranslucentWindowsBackingStoreDirectly) {
    test::ensureWidgetApplication();
    QWindow window;
    QSurfaceFormat format = window.format();
    format.setAlphaBufferSize(8);
    window.setFormat(format);
    window.setSurfaceType(QSurface::RasterSurface);
    window.resize(64, 48);
    window.create();
    QBackingStore store(&window);
    store.resize(window.size());

    auto scene = test::makeScene(64, 48);
    auto sprite = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(16, 16));
    sprite->setPosition(32, 24);
    scene->addChild(sprite);
    Renderer renderer;
    const QRegion dirty = renderer.prepare(*scene, window.size(), window.devicePixelRatio());

    store.beginPaint(dirty);
    QPaintDevice* device = store.paintDevice();
    ASSERT_NE(device, nullptr);
    QPainter p(device);
    EXPECT_TRUE(renderer.paintsDirectly(p));
    renderer.paint(p, dirty, Renderer::Under::Transparent);
    p.end();
    // Only an image device can be read back pixel by pixel, so the cast comes after this check.
    ASSERT_EQ(device->devType(), QInternal::Image);
    const auto& image = *static_cast<const QImage*>(device);
    const double ratio = image.devicePixelRatio();
    // The sprite's centre is given in points, but the store's image is in device pixels, so both
    // coordinates are scaled by the image's ratio.
    EXPECT_EQ(image.pixel(QPointF(32 * ratio, 24 * ratio).toPoint()), qRgba(255, 255, 255, 255));
    // With Under::Transparent and nothing drawn at the corner, it keeps zero alpha.
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0);
    store.endPaint();
}

} // namespace
} // namespace flurrin
