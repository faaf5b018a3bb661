#include "sprite/SpriteWidget.h"

#include "sprite/ScenePointer.h"

#include <QPaintEvent>
#include <QPainter>

namespace flurrin {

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
    if (dirty.isEmpty()) return;
    // Over its parent the widget repaints one rectangle: Qt 6.4 leaves the parent unpainted in parts of
    // a region of many small rectangles (the window's background shows through in blocks), while a
    // single rectangle repaints whole.
    if (under_ == Renderer::Under::Transparent)
        update(dirty.boundingRect());
    else
        update(dirty);
}

void SpriteWidget::paintEvent(QPaintEvent* e) {
    const auto& scene = ticker_.scene();
    if (!scene) return;
    // A paint that the widget system asks for on its own (exposure) needs a current draw list.
    if (!renderer_.isValid()) renderer_.prepare(*scene, size(), devicePixelRatioF());
    QPainter p(this);
    renderer_.paint(p, e->region(), under_);
}

void SpriteWidget::resizeEvent(QResizeEvent*) {
    if (const auto& scene = ticker_.scene()) scene->setSize(size());
    renderer_.invalidate();
}

void SpriteWidget::mousePressEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWidget::mouseMoveEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

void SpriteWidget::mouseReleaseEvent(QMouseEvent* e) {
    deliverMouseEvent(scene().get(), *e);
}

} // namespace flurrin
