#include "sprite/SpriteWindow.h"

#include "foundation/Log.h"
#include "platform/x11/X11ShmPresenter.h"
#include "sprite/ScenePointer.h"

#include <QEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

namespace flurrin {

namespace {

// The X11 backing store of a window with alpha clears the region beginPaint() hands out to
// transparent; painting it once more would be wasted.
bool storeClearsToTransparent(QPaintDevice& device) {
    return QGuiApplication::platformName() == QLatin1String("xcb") && device.devType() == QInternal::Image &&
           static_cast<QImage&>(device).hasAlphaChannel();
}

} // namespace

SpriteWindow::SpriteWindow(QWindow* parent)
    : QWindow(parent) {
    setSurfaceType(QSurface::RasterSurface);
    connect(&ticker_, &SceneTicker::frame, this, [this] { renderFrame(false); });
}

SpriteWindow::~SpriteWindow() = default;

void SpriteWindow::presentScene(ScenePtr scene) {
    if (scene) scene->setSize(size());
    ticker_.setScene(std::move(scene));
    renderer_.invalidate();
}

QRegion SpriteWindow::flushRegion(const QRegion& painted, Flush mode, QSize size) {
    const QRect window(QPoint(0, 0), size);
    switch (mode) {
    case Flush::Exact:
        return painted & window;
    case Flush::Whole:
        return painted.isEmpty() ? QRegion() : QRegion(window);
    case Flush::Adaptive: {
        const QRegion exact = painted & window;
        double cost = 0;
        for (const QRect& r : exact)
            cost += static_cast<double>(r.width()) * r.height() + flushRectCost;
        return cost > static_cast<double>(size.width()) * size.height() ? QRegion(window) : exact;
    }
    case Flush::Bands:
        break;
    }
    // The region's rectangles come sorted by their top edge, so each band gathers from a run of them.
    const int bands = (size.height() + flushBandHeight - 1) / flushBandHeight;
    std::vector<QRect> out(static_cast<std::size_t>(std::max(bands, 0)));
    for (const QRect& r : painted& window)
        for (int b = r.top() / flushBandHeight; b <= r.bottom() / flushBandHeight; ++b) {
            const QRect band(0, b * flushBandHeight, size.width(), flushBandHeight);
            QRect& into = out[static_cast<std::size_t>(b)];
            into = into.united(r & band);
        }
    std::erase_if(out, [](const QRect& r) { return r.isEmpty(); });
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

WindowPresenter* SpriteWindow::presenter() {
    if (!presenterTried_) {
        presenterTried_ = true;
        // None off X11: the presenter needs Qt's X11 connection.
        presenter_ = X11ShmPresenter::create(winId());
        if (!presenter_)
            dlog([] { return QStringLiteral("sprite window: no shared picture, Qt's backing store"); });
    }
    return presenter_.get();
}

QBackingStore& SpriteWindow::store() {
    if (!store_) {
        store_ = std::make_unique<QBackingStore>(this);
        store_->resize(size());
    }
    return *store_;
}

void SpriteWindow::renderFrame(bool full) {
    const auto& scene = ticker_.scene();
    if (!scene || !isExposed()) return;
    if (full) renderer_.invalidate();
    const double ratio = devicePixelRatio();
    if (WindowPresenter* shared = presenter()) {
        if (flurrin::presentScene(renderer_, *scene, size(), ratio, *shared, flush_)) return;
        // Whatever the picture lost, the backing store starts from a full repaint.
        presenter_.reset();
        renderer_.invalidate();
    }
    const QRegion dirty = renderer_.prepare(*scene, size(), ratio);
    if (dirty.isEmpty()) return;
    QBackingStore& backing = store();
    backing.beginPaint(dirty);
    if (QPaintDevice* device = backing.paintDevice()) {
        QPainter p(device);
        renderer_.paint(p, dirty,
                        storeClearsToTransparent(*device) ? Renderer::Under::Transparent
                                                          : Renderer::Under::Anything);
    }
    backing.endPaint();
    backing.flush(flushRegion(dirty, flush_, size()));
}

bool presentScene(Renderer& renderer, const Scene& scene, QSize points, double ratio,
                  WindowPresenter& presenter, SpriteWindow::Flush flush) {
    QImage* picture = presenter.beginPaint(Renderer::devicePixels(points, ratio));
    if (!picture) return false;
    const QRegion dirty = renderer.prepare(scene, points, ratio);
    if (dirty.isEmpty()) return true;
    picture->setDevicePixelRatio(ratio);
    {
        QPainter p(picture);
        renderer.paint(p, dirty, Renderer::Under::Anything);
    }
    std::vector<QRect> device;
    for (const QRect& r : SpriteWindow::flushRegion(dirty, flush, points))
        device.push_back(renderer.deviceRect(r));
    presenter.present(device);
    return true;
}

void SpriteWindow::exposeEvent(QExposeEvent*) {
    if (!isExposed()) {
        // A window that does not show (an overlay of another workspace) keeps its scene but not its
        // window-sized picture; the next exposure paints a fresh one whole.
        presenter_.reset();
        presenterTried_ = false;
        store_.reset();
        renderer_.release();
        return;
    }
    renderFrame(true);
}

void SpriteWindow::resizeEvent(QResizeEvent* e) {
    if (store_) store_->resize(e->size());
    if (const auto& scene = ticker_.scene()) scene->setSize(e->size());
    renderer_.invalidate();
}

bool SpriteWindow::event(QEvent* e) {
    if (e->type() == QEvent::UpdateRequest) {
        renderFrame(true);
        return true;
    }
    return QWindow::event(e);
}

void SpriteWindow::mousePressEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWindow::mouseMoveEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWindow::mouseReleaseEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

} // namespace flurrin
