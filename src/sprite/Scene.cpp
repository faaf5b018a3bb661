/*
 * Holds a scene's size, anchor, background and frame rate, and drives one frame per update() call.
 * Each frame runs the scene's own per-frame step and actions, then the actions and simulations of
 * the nodes it collected. The same anchor-based transform maps scene coordinates to view
 * coordinates and back.
 */
#include "sprite/Scene.h"

#include "sprite/Renderer.h"

#include <algorithm>

namespace flurrin {

Scene::Scene(QSizeF size)
    : size_(size) {}

void Scene::setSize(QSizeF s) {
    // didChangeSize() runs only on a real change, after size_ is updated, and receives the old
    // size.
    if (s == size_) return;
    const QSizeF old = size_;
    size_ = s;
    didChangeSize(old);
}

void Scene::setPreferredFramesPerSecond(int fps) {
    fps_ = std::clamp(fps, 1, 120);
}

namespace {
// Nodes that have work this frame, kept alive while it runs (an action may remove its own node).
void collectActive(const NodePtr& node, std::vector<NodePtr>& withActions, std::vector<NodePtr>& simulating) {
    if (node->isPaused()) return;
    if (node->hasActions()) withActions.push_back(node);
    if (node->simulates()) simulating.push_back(node);
    for (const auto& c : node->children())
        collectActive(c, withActions, simulating);
}
} // namespace

void Scene::update(double currentTime) {
    // The step is 0 on the first frame and whenever the clock goes backwards.
    const double dt = lastTime_ < 0 ? 0.0 : std::max(0.0, currentTime - lastTime_);
    lastTime_ = currentTime;
    updating_ = true;
    frameUpdate(currentTime);

    std::vector<NodePtr> withActions;
    std::vector<NodePtr> simulating;
    // The scene's own actions run before nodes are collected, so nodes they add take part in this
    // frame.
    if (hasActions() && !isPaused()) stepActions(dt);
    if (!isPaused())
        for (const auto& c : children())
            collectActive(c, withActions, simulating);
    // The lists hold shared pointers that keep removed nodes alive. The scene() check skips any
    // node taken out of this scene earlier in the frame.
    for (const auto& n : withActions)
        if (n->scene() == this) n->stepActions(dt);
    for (const auto& n : simulating)
        if (n->scene() == this) n->simulate(dt);
    updating_ = false;
}

QImage Scene::renderToImage(double scale) const {
    return Renderer::renderImage(*this, scale);
}

QTransform Scene::toViewTransform() const {
    // Flips y. Example: size 100x50 with anchor (0.5,0.5) puts scene (0,0) at view (50,25), and
    // anchor (0,0) puts it at (0,50).
    return QTransform(1, 0, 0, -1, anchor_.x() * size_.width(),
                      size_.height() - anchor_.y() * size_.height());
}

QPointF Scene::convertFromView(QPointF viewPoint) const {
    return toViewTransform().inverted().map(viewPoint);
}

} // namespace flurrin
