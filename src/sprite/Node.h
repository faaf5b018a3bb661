#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace flurrin {

class Action;
class ActionRunner;
class Scene;
class Node;
using NodePtr = std::shared_ptr<Node>;
using ActionPtr = std::shared_ptr<const Action>;

// A node of the scene graph. Coordinates have their origin at the bottom-left, y up, in points.
// A parent owns its children; a child knows its parent only weakly (cleared when the parent dies).
// Everything happens on the main thread.
class Node : public std::enable_shared_from_this<Node> {
public:
    static NodePtr make();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- tree ----
    // Adds `child` as the last child; a child that has a parent is taken from it first.
    void addChild(NodePtr child);
    // Inserts at `index` (clamped to 0 ... children count).
    void insertChild(NodePtr child, int index);
    void removeFromParent();
    void removeAllChildren();
    void removeChildren(const std::vector<NodePtr>& which);
    Node* parent() const { return parent_; }
    const std::vector<NodePtr>& children() const { return children_; }
    // The scene this node is part of, or null.
    Scene* scene() const;
    // True when `ancestor` is this node or one of its ancestors.
    bool isDescendant(const Node* ancestor) const;
    // The first direct child with this name, or null.
    NodePtr childNamed(const QString& name) const;
    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    // A unique, never reused id (renderer bookkeeping, look-ups that must not keep a node alive).
    std::uint64_t id() const { return id_; }
    // Free-form values a scene attaches to its nodes.
    QVariantHash& userData() { return userData_; }
    const QVariantHash& userData() const { return userData_; }

    // ---- geometry and look ----
    QPointF position() const { return position_; }
    void setPosition(QPointF p) { position_ = p; }
    void setPosition(double x, double y) { position_ = {x, y}; }
    // Added to the parent's summed z; draw order is by summed z, ties by tree order.
    double zPosition() const { return z_; }
    void setZPosition(double z) { z_ = z; }
    // Negative scales mirror.
    double xScale() const { return xScale_; }
    double yScale() const { return yScale_; }
    void setXScale(double s) { xScale_ = s; }
    void setYScale(double s) { yScale_ = s; }
    void setScale(double s) { xScale_ = yScale_ = s; }
    // Radians, counter-clockwise.
    double zRotation() const { return rotation_; }
    void setZRotation(double radians) { rotation_ = radians; }
    // Multiplied down the tree; clamped to 0 ... 1 when drawn.
    double alpha() const { return alpha_; }
    void setAlpha(double a) { alpha_ = a; }
    // Hides the whole subtree; hidden nodes cost nothing to draw.
    bool isHidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }

    // This node's coordinates to its parent's: translate(position) * rotate * scale.
    QTransform localTransform() const;
    // This node's coordinates to the scene's (the root's) coordinates.
    QTransform sceneTransform() const;
    QPointF convertToParent(QPointF p) const;
    // A point in this node's coordinates expressed in `other`'s; both must share a root.
    QPointF convertTo(QPointF p, const Node& other) const;
    // A point in `other`'s coordinates expressed in this node's.
    QPointF convertFrom(QPointF p, const Node& other) const;
    // The node's own drawn content in its own coordinates (empty for plain nodes).
    virtual QRectF contentRect() const { return {}; }
    // Content of the node and its visible subtree, in the parent's coordinates.
    QRectF calculateAccumulatedFrame() const;

    // ---- actions (run on the scene's frame time) ----
    // Runs `action`; with a key, an action already running under the same key is removed first.
    void run(ActionPtr action, const QString& key = {});
    // The action running under `key`, or null.
    ActionPtr actionForKey(const QString& key) const;
    bool hasActions() const;
    void removeAction(const QString& key);
    void removeAllActions();
    // A paused node and its subtree run no actions and no simulation.
    bool isPaused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }

    // Bumped whenever the node joins a parent; lets the renderer notice moved subtrees.
    std::uint64_t attachEpoch() const { return attachEpoch_; }

    // Internal to the layer: alpha ownership of fades, action stepping, per-frame simulation.
    std::uint64_t claimAlpha() { return ++alphaOwner_; }
    bool ownsAlpha(std::uint64_t token) const { return alphaOwner_ == token; }
    void stepActions(double dt);
    // Per-frame simulation hook (emitters); dt in seconds of scene time.
    virtual void simulate(double dt) { (void)dt; }

    // True for nodes that simulate every frame (emitters).
    bool simulates() const { return simulates_; }

protected:
    // The root scene overrides this to say it is the scene.
    virtual Scene* asScene() { return nullptr; }
    void setSimulates(bool on) { simulates_ = on; }

private:
    void detachChild(Node* child);

    Node* parent_ = nullptr;
    std::vector<NodePtr> children_;
    QString name_;
    QVariantHash userData_;
    std::uint64_t id_;
    QPointF position_;
    double z_ = 0;
    double xScale_ = 1;
    double yScale_ = 1;
    double rotation_ = 0;
    double alpha_ = 1;
    bool hidden_ = false;
    bool paused_ = false;
    bool simulates_ = false;
    std::uint64_t attachEpoch_ = 0;
    std::uint64_t alphaOwner_ = 0;
    std::unique_ptr<ActionRunner> actions_;
};

} // namespace flurrin
