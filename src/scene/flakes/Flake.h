#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <cstdint>
#include <memory>

namespace flurrin {

// One particle of the snow scene: a falling flake (plain, soft, crystal, out-of-focus disc, test
// star), a flying lump of snow (chunk) or loose powder (a falling flake thrown off a drift). Its sprite
// is a direct child of the scene and goes back to the scene's pool when the flake is removed.
struct Flake {
    // What the particle is; its kind decides how it moves and how long it rests.
    enum class Kind : std::uint8_t {
        plain,       // a falling flake of the hard weathers (also the large flakes of a flurry)
        crystal,     // a six-armed crystal among them: it turns and tumbles
        soft,        // a flake of the soft weathers: it sways and rides the gusts
        softCrystal, // a crystal among soft flakes: it moves as they do, turning and tumbling
        bokeh,       // an out-of-focus disc in front of everything; it never lands
        star,        // a test star: it twinkles, falls slower and rests longer
        chunk,       // a lump of snow in flight, or a puff that only shows
    };

    explicit Flake(SpriteNodePtr sprite)
        : node(std::move(sprite)) {}

    bool isChunk() const { return kind == Kind::chunk; }
    // Soft flakes, soft crystals and discs sway with the soft weathers' motion.
    bool movesSoftly() const {
        return kind == Kind::soft || kind == Kind::softCrystal || kind == Kind::bokeh;
    }

    QPointF p;
    Vec2 v; // a chunk's whole motion; for other flakes an extra push that decays
    double size = 2;
    Kind kind = Kind::plain;
    double depth = 0.5; // 0 far ... 1 near
    double phase = 0;
    double freq = 1;
    float mass = 1;
    bool lands = true;
    bool roofs = true; // may land on window tops
    float roofBoost = 1;
    double noLand = 0;   // seconds before it may land
    double settleT = -1; // negative while flying; seconds since landing while resting
    double baseAlpha = 1;
    double speed = 0;
    double amp = 0;
    double phase2 = 0;
    double spin = 0;
    double tumble = 0;
    bool powder = false;         // loose powder thrown off a drift: it counts against the powder limit
    std::weak_ptr<Surface> rest; // the drift it rests on
    Vec2 restOff;                // offset from that drift's origin (x0, y)
    SpriteNodePtr node;
};

} // namespace flurrin
