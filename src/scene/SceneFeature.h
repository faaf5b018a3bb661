#pragma once

#include "scene/SceneCommand.h"
#include "scene/SceneFrame.h"
#include "sprite/Node.h"
#include "sprite/Scene.h"

#include <QString>

namespace flurrin {

// One feature of the snow scene (flakes, drifts, balls, Santa, birds, the festive calendar ...). The
// host (SnowScene) owns its features, hangs each one's root node into the scene once, and calls them
// in the frame loop's order; it knows them only through this interface. Features reach each other
// only through the narrow interfaces they are wired with (scene/SnowSceneWiring.cpp), never through
// the host or as friends.
//
// One frame: the host gathers the SceneFrame, calls follow() on every feature in order (they follow
// the desktop: windows, dock, workspace), then step() on every feature in order (they move). In
// garland-only mode, once its 0.8 s fade is over, only features whose runsInGarlandOnly() is true are
// called at all; the others resume where they were when the mode ends. Main thread only; nothing may
// block.
class SceneFeature {
public:
    SceneFeature() = default;
    virtual ~SceneFeature() = default;
    SceneFeature(const SceneFeature&) = delete;
    SceneFeature& operator=(const SceneFeature&) = delete;

    // Everything the feature shows lives beneath this node; the host adds it to the scene once.
    const NodePtr& root() const { return root_; }

    // ---- the frame ----
    // Follows the desktop as `frame` shows it, before anything moves in this frame.
    virtual void follow(const SceneFrame& frame) { (void)frame; }
    // The feature's motion in this frame.
    virtual void step(const SceneFrame& frame) = 0;
    // Whether the feature keeps running after the garland-only fade (the festive calendar does).
    virtual bool runsInGarlandOnly() const { return false; }
    // True while the feature needs 60 frames per second (something moves fast or the user plays).
    virtual bool busy() const { return false; }

    // ---- input ----
    enum class PointerPhase { down, rightDown, dragged, up };
    // One pointer event in scene coordinates; true when the feature consumed it (the features after it
    // do not see it).
    virtual bool pointer(PointerPhase phase, const PointerEvent& event) {
        (void)phase;
        (void)event;
        return false;
    }
    // True while the feature wants the pointer's events (something under the pointer can be played
    // with); the overlay takes them while any feature wants them and lets them through otherwise.
    virtual bool wantsPointer() const { return false; }

    // ---- commands and modes ----
    // True when the feature carried out `command` (the host stops at the first that does). Clear all
    // never comes here: every feature takes its share through clearAll().
    virtual bool handle(const SceneCommand& command) {
        (void)command;
        return false;
    }
    // The shovel: the feature lets go of the snow it holds. The host calls the features in its stated
    // clear order (scene/SnowSceneWiring.cpp).
    virtual void clearAll() {}
    // Garland-only mode on or off. By default the root node fades out over 0.7 s and back in over
    // 0.6 s, so whatever the feature makes meanwhile fades with it.
    virtual void setGarlandOnly(bool on);
    // The workspace overview began (true) or ended (false).
    virtual void setOverview(bool showing) { (void)showing; }
    // The view will stop right after this call (it sleeps until the shell wakes it).
    virtual void willSleep() {}

    // ---- reporting ----
    // How much the feature holds that the user made or would miss (settled snow, balls); the shell
    // keeps the richer of two duplicate overlays.
    virtual float contentScore() const { return 0; }
    // The feature's parts of the two diagnostic lines the scene writes every 2 s in debug mode.
    struct DebugSegment {
        QString state; // line 1 ("scene #..."): after "paused", e.g. "balls [...]"
        QString count; // line 2 ("fps ..."): before "busy", e.g. "flakes 12"
        QString place; // line 2: after "busy", e.g. "dock ... roofs 2"
    };
    virtual DebugSegment debugSegment() const { return {}; }

private:
    const NodePtr root_ = Node::make();
};

} // namespace flurrin
