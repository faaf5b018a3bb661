#pragma once

#include "foundation/Vec2.h"
#include "scene/flakes/LooseSnow.h"
#include "sprite/Node.h"
#include "sprite/ShapeNode.h"

#include <QPointF>
#include <array>
#include <optional>

namespace flurrin {

// The shovel that shows under the pointer while it scoops snow off the dock and the ground: it fades in
// after a scoop, follows the pointer, tilts with its speed, carries what it scooped (drawn as snow on
// the blade) and flings it when the stroke stops, turns, grows too heavy or the shovel leaves. Its
// nodes are built on first use and then only moved. Part of the pointer play.
class Shovel {
public:
    static constexpr float maxLoad = 140;

    struct State {
        double show = 0;        // visibility 0 ... 1, the node's alpha
        double base = 0;        // the lowest the shovel goes: the scooped drift's line
        double vx = 0;          // smoothed horizontal pointer speed, pt/s
        double dir = 1;         // facing, +1 or -1
        float load = 0;         // snow carried, in column heights
        double flick = 0;       // 1 right after a fling, decaying to 0
        double rot = 0;         // tilt in radians before mirroring
        double lastScoop = -10; // scene time of the last scoop
        QPointF p;              // position
    };

    // The shovel's nodes go beneath `parent` when first shown.
    Shovel(Node& parent, LooseSnow& snow)
        : parent_(parent)
        , snow_(snow) {}

    // One frame at scene time `t`: `mouse` is the pointer while it is over the display.
    void update(double dt, double t, std::optional<QPointF> mouse, double mouseVx);
    // A scoop moved `removed` off the drift whose line is at `y`, with the pointer at `p` moving with
    // `mouseVel`: a turn of the stroke tosses what the shovel carried, then the shovel takes 85 % and
    // spills a little.
    void scoop(float removed, double y, double t, QPointF p, Vec2 mouseVel);
    // Throws the load off the blade in the shovel's direction.
    void fling();

    const State& state() const { return s_; }
    State& state() { return s_; }
    // Null until first shown.
    const NodePtr& node() const { return node_; }

private:
    void build();

    Node& parent_;
    LooseSnow& snow_;
    State s_;
    NodePtr node_;
    std::array<ShapeNodePtr, 3> lumps_;
};

} // namespace flurrin
