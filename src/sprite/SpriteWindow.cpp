#include "sprite/SpriteWindow.h"

#include <QEvent>
#include <QExposeEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

namespace flurrin {

namespace {
PointerEvent pointerEvent(const Scene& scene, const QMouseEvent& e, int clicks) {
    return {scene.convertFromView(e.position()), clicks, e.modifiers()};
}
} // namespace

SpriteWindow::SpriteWindow(QWindow* parent)
    : QWindow(parent)
    , store_(std::make_unique<QBackingStore>(this)) {
    setSurfaceType(QSurface::RasterSurface);
    connect(&ticker_, &SceneTicker::frame, this, [this] { renderFrame(false); });
}

SpriteWindow::~SpriteWindow() = default;

void SpriteWindow::presentScene(ScenePtr scene) {
    if (scene) scene->setSize(size());
    ticker_.setScene(std::move(scene));
    renderer_.invalidate();
}

void SpriteWindow::renderFrame(bool full) {
    const auto& scene = ticker_.scene();
    if (!scene || !isExposed()) return;
    if (full) renderer_.invalidate();
    const QRegion dirty = renderer_.prepare(*scene, size(), devicePixelRatio());
    if (dirty.isEmpty()) return;
    store_->beginPaint(dirty);
    if (QPaintDevice* device = store_->paintDevice()) {
        QPainter p(device);
        renderer_.paint(p, dirty);
    }
    store_->endPaint();
    store_->flush(dirty);
}

void SpriteWindow::exposeEvent(QExposeEvent*) {
    renderFrame(true);
}

void SpriteWindow::resizeEvent(QResizeEvent* e) {
    store_->resize(e->size());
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
    const auto& scene = ticker_.scene();
    if (!scene) return;
    if (e->button() == Qt::RightButton)
        scene->rightMouseDown(pointerEvent(*scene, *e, 1));
    else if (e->button() == Qt::LeftButton)
        scene->mouseDown(pointerEvent(*scene, *e, 1));
}

void SpriteWindow::mouseDoubleClickEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && e->button() == Qt::LeftButton) scene->mouseDown(pointerEvent(*scene, *e, 2));
}

void SpriteWindow::mouseMoveEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && (e->buttons() & Qt::LeftButton)) scene->mouseDragged(pointerEvent(*scene, *e, 1));
}

void SpriteWindow::mouseReleaseEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && e->button() == Qt::LeftButton) scene->mouseUp(pointerEvent(*scene, *e, 1));
}

} // namespace flurrin
