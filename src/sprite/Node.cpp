/*
 * Implements the scene-graph node: children are held by shared pointers in draw order, and the
 * tree operations and destructor keep each child's raw parent pointer in step with that list.
 * Transforms are built from each node's scale, rotation and position and multiplied up the parent
 * chain, stopping below the root. Actions live in an ActionRunner made on first use and are
 * stepped only while the node is not paused.
 */
#include "sprite/Node.h"

#include "sprite/ActionRunner.h"
#include "sprite/Scene.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace flurrin {

namespace {
std::uint64_t nextNodeId() {
    // Ids start at 1 from an atomic counter. Epochs start at 1 too, so 0 stays the mark of a node
    // never attached.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
std::uint64_t nextEpoch() {
    static std::uint64_t next = 1;
    return next++;
}
} // namespace

NodePtr Node::make() {
    return std::make_shared<Node>();
}

Node::Node()
    : id_(nextNodeId()) {}

Node::~Node() {
    // Children held elsewhere outlive this node; clearing the pointer keeps them from pointing at
    // freed memory.
    for (auto& c : children_)
        c->parent_ = nullptr;
}

void Node::addChild(NodePtr child) {
    insertChild(std::move(child), static_cast<int>(children_.size()));
}

void Node::insertChild(NodePtr child, int index) {
    // isDescendant rejects a child that is this node or one of its ancestors, so the tree can gain
    // no cycle; such calls and null are ignored.
    if (!child || child.get() == this || isDescendant(child.get())) return;
    // Removal comes before the clamp, so moving a child within the same parent indexes the list
    // without it.
    if (child->parent_) child->removeFromParent();
    index = std::clamp(index, 0, static_cast<int>(children_.size()));
    child->parent_ = this;
    child->attachEpoch_ = nextEpoch();
    children_.insert(children_.begin() + index, std::move(child));
}

void Node::detachChild(Node* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const NodePtr& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Keep the child alive until it has let go of its parent.
    NodePtr keep = std::move(*it);
    children_.erase(it);
    keep->parent_ = nullptr;
}

void Node::removeFromParent() {
    if (parent_) parent_->detachChild(this);
}

void Node::removeAllChildren() {
    // A moved-from vector is only valid, not certainly empty, hence the clear. Children whose last
    // owner was `old` are destroyed on return, after their parent pointer is cleared.
    auto old = std::move(children_);
    children_.clear();
    for (auto& c : old)
        c->parent_ = nullptr;
}

void Node::removeChildren(const std::vector<NodePtr>& which) {
    // The parent check skips null, other parents' nodes and duplicates, since a detached node's
    // parent is null.
    for (const auto& c : which)
        if (c && c->parent_ == this) detachChild(c.get());
}

Scene* Node::scene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null unless the root overrides asScene.
    return const_cast<Node*>(n)->asScene();
}

bool Node::isDescendant(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

NodePtr Node::childNamed(const QString& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c;
    return {};
}

QTransform Node::localTransform() const {
    // QTransform maps row vectors: p * T. Scale first, then rotate, then translate.
    const double c = std::cos(rotation_);
    const double s = std::sin(rotation_);
    // Arguments are m11, m12, m21, m22, dx, dy. With xScale 2 and rotation π/2, the point (1, 0)
    // maps to (0, 2) plus the position.
    return QTransform(c * xScale_, s * xScale_, -s * yScale_, c * yScale_, position_.x(), position_.y());
}

QTransform Node::sceneTransform() const {
    QTransform t = localTransform();
    // The root's own transform is left out: scene coordinates are the root's. Multiplying child
    // first suits row vectors.
    for (const Node* n = parent_; n && n->parent_; n = n->parent_)
        t = t * n->localTransform();
    return t;
}

QPointF Node::convertToParent(QPointF p) const {
    return localTransform().map(p);
}

QPointF Node::convertTo(QPointF p, const Node& other) const {
    return other.sceneTransform().inverted().map(sceneTransform().map(p));
}

QPointF Node::convertFrom(QPointF p, const Node& other) const {
    return other.convertTo(p, *this);
}

QRectF Node::calculateAccumulatedFrame() const {
    // Hidden children are skipped; this node's own hidden flag is not checked here.
    QRectF r = contentRect();
    for (const auto& c : children_) {
        if (c->hidden_) continue;
        const QRectF cr = c->calculateAccumulatedFrame();
        if (!cr.isEmpty()) r = r.isEmpty() ? cr : r.united(cr);
    }
    return r.isEmpty() ? r : localTransform().mapRect(r);
}

void Node::run(ActionPtr action, const QString& key) {
    if (!action) return;
    if (!actions_) actions_ = std::make_unique<ActionRunner>();
    const Scene* s = scene();
    // Tells the runner whether the scene is in the middle of its update.
    actions_->add(std::move(action), key, s && s->isUpdating());
}

ActionPtr Node::actionForKey(const QString& key) const {
    return actions_ ? actions_->forKey(key) : nullptr;
}

bool Node::hasActions() const {
    return actions_ && !actions_->empty();
}

void Node::removeAction(const QString& key) {
    if (actions_) actions_->remove(key);
}

void Node::removeAllActions() {
    if (actions_) actions_->clear();
}

void Node::stepActions(double dt) {
    // A paused node keeps its actions but does not step them.
    if (actions_ && !paused_) actions_->step(*this, dt);
}

} // namespace flurrin
