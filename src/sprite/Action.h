#pragma once

#include "sprite/Texture.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace flurrin {

class Action;
class Node;
using ActionPtr = std::shared_ptr<const Action>;

// How an action's progress maps to its effect.
enum class ActionTiming { Linear, EaseIn, EaseOut, EaseInEaseOut };

// The running state of one action on one node.
class ActionState {
public:
    virtual ~ActionState() = default;
    // Advances by dt seconds. Returns the time left over when the action finished in this step
    // (>= 0), or a negative value while it is still running.
    virtual double step(Node& node, double dt) = 0;
};

// An immutable description of something that happens to a node over the scene's frame time. One
// action may be run on many nodes at once; each run gets its own state.
class Action {
public:
    virtual ~Action() = default;
    // Seconds; 0 for instant actions, infinite for repeatForever.
    virtual double duration() const = 0;
    virtual std::unique_ptr<ActionState> start() const = 0;

    // ---- alpha: a fade that starts takes the alpha over from any earlier fade on the node ----
    static ActionPtr fadeIn(double duration);
    static ActionPtr fadeOut(double duration);
    static ActionPtr fadeAlphaTo(double alpha, double duration);
    // ---- motion ----
    static ActionPtr moveBy(QPointF delta, double duration, ActionTiming timing = ActionTiming::Linear);
    static ActionPtr moveTo(QPointF target, double duration, ActionTiming timing = ActionTiming::Linear);
    // Turns to `radians` the short way round when `shortestArc`.
    static ActionPtr rotateTo(double radians, double duration, bool shortestArc = false);
    static ActionPtr rotateBy(double radians, double duration);
    static ActionPtr scaleTo(double scale, double duration, ActionTiming timing = ActionTiming::Linear);
    static ActionPtr scaleTo(double xScale, double yScale, double duration,
                             ActionTiming timing = ActionTiming::Linear);
    // ---- time and structure ----
    static ActionPtr wait(double duration);
    static ActionPtr sequence(std::vector<ActionPtr> actions);
    static ActionPtr group(std::vector<ActionPtr> actions);
    static ActionPtr repeat(ActionPtr action, int count);
    static ActionPtr repeatForever(ActionPtr action);
    // ---- sprites ----
    // Cycles through `textures` at `timePerFrame`; with `restore` the old texture comes back at the end.
    static ActionPtr animate(std::vector<TexturePtr> textures, double timePerFrame, bool restore = false);
    static ActionPtr setTexture(TexturePtr texture);
    // ---- other ----
    static ActionPtr run(std::function<void()> fn);
    // Calls fn(node, elapsed seconds) every frame for `duration` seconds, the last call at the end.
    static ActionPtr custom(double duration, std::function<void(Node&, double)> fn);
    static ActionPtr hide();
    static ActionPtr unhide();
    static ActionPtr removeFromParent();
    // Sets the z position at once (a fade-in that lifts a node above its neighbours, then back).
    static ActionPtr setZPosition(double z);
};

} // namespace flurrin
