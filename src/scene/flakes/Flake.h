#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <memory>

namespace flurrin {

// One particle of the snow scene: a falling flake (plain, soft, crystal, out-of-focus disc, test
// star), a flying lump of snow (chunk) or loose powder. Its sprite is a direct child of the scene and
// goes back to the scene's pool when the flake is removed.
struct Flake {
    explicit Flake(SpriteNodePtr sprite)
        : node(std::move(sprite)) {}

    QPointF p;
    Vec2 v; // a chunk's whole motion; for other flakes an extra push that decays
    double size = 2;
    double depth = 0.5; // 0 far ... 1 near
    double phase = 0;
    double freq = 1;
    bool chunk = false;
    float mass = 1;
    bool lands = true;
    bool roofs = true; // may land on window tops
    float roofBoost = 1;
    double noLand = 0;   // seconds before it may land
    double settleT = -1; // negative while flying; seconds since landing while resting
    double baseAlpha = 1;
    bool star = false;
    bool soft = false;
    double speed = 0;
    double amp = 0;
    double phase2 = 0;
    double spin = 0;
    double tumble = 0;
    bool bokeh = false;
    bool powder = false;
    bool crystal = false;
    std::weak_ptr<Surface> rest; // the drift it rests on
    Vec2 restOff;                // offset from that drift's origin (x0, y)
    SpriteNodePtr node;
};

} // namespace flurrin
