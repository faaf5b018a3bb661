#include "sprite/SpriteWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace flurrin {

namespace {
PointerEvent pointerEvent(const Scene& scene, const QMouseEvent& e, int clicks) {
    return {scene.convertFromView(e.position()), clicks, e.modifiers()};
}
} // namespace

SpriteWidget::SpriteWidget(QWidget* parent)
    : QWidget(parent) {
    connect(&ticker_, &SceneTicker::frame, this, &SpriteWidget::afterFrame);
}

void SpriteWidget::presentScene(ScenePtr scene) {
    if (scene) scene->setSize(size());
    ticker_.setScene(std::move(scene));
    renderer_.invalidate();
    update();
}

void SpriteWidget::afterFrame() {
    const auto& scene = ticker_.scene();
    if (!scene || !isVisible()) return;
    const QRegion dirty = renderer_.prepare(*scene, size(), devicePixelRatioF());
    if (!dirty.isEmpty()) update(dirty);
}

void SpriteWidget::paintEvent(QPaintEvent* e) {
    const auto& scene = ticker_.scene();
    if (!scene) return;
    // A paint that the widget system asks for on its own (exposure) needs a current draw list.
    if (!renderer_.isValid()) renderer_.prepare(*scene, size(), devicePixelRatioF());
    QPainter p(this);
    renderer_.paint(p, e->region());
}

void SpriteWidget::resizeEvent(QResizeEvent*) {
    if (const auto& scene = ticker_.scene()) scene->setSize(size());
    renderer_.invalidate();
}

void SpriteWidget::mousePressEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (!scene) return;
    if (e->button() == Qt::RightButton)
        scene->rightMouseDown(pointerEvent(*scene, *e, 1));
    else if (e->button() == Qt::LeftButton)
        scene->mouseDown(pointerEvent(*scene, *e, 1));
}

void SpriteWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && e->button() == Qt::LeftButton) scene->mouseDown(pointerEvent(*scene, *e, 2));
}

void SpriteWidget::mouseMoveEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && (e->buttons() & Qt::LeftButton)) scene->mouseDragged(pointerEvent(*scene, *e, 1));
}

void SpriteWidget::mouseReleaseEvent(QMouseEvent* e) {
    const auto& scene = ticker_.scene();
    if (scene && e->button() == Qt::LeftButton) scene->mouseUp(pointerEvent(*scene, *e, 1));
}

} // namespace flurrin
