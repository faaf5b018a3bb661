#pragma once

#include "foundation/Random.h"
#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <memory>

namespace flurrin {

// One bullfinch of a visit: where it is, the drift it flies to or sits on, its timers, and its
// sprite. The scene's birds move it; the bird itself only turns, flaps and lands its sprite.
class Bird {
public:
    enum class State { arriving, sitting, leaving };

    // A bird at `from` heading for `surface` at `localX`, flapping; it stays 35 to 90 s once there.
    // Its stay and first move are drawn from `random`.
    Bird(QPointF from, const SurfacePtr& surface, double localX, RandomSource& random);

    State state = State::arriving;
    const SpriteNodePtr node; // anchored at its feet, z 9
    QPointF p;                // scene coordinates
    Vec2 v;                   // points per second
    std::weak_ptr<Surface> surface;
    double localX = 0;      // of the perch, from the drift's left end
    QPointF lastSurfacePos; // the drift's origin when last looked at
    double timer = 0;       // seconds since creation
    double life;            // a sitting bird leaves once `timer` exceeds it
    double nextMove;        // seconds until the next peck, hop or turn
    double hop = 0;         // a hop's progress, 1 at its start down to 0

    // Turns the sprite toward a horizontal movement `dx`; movements of 1 pt or less change nothing.
    void face(double dx);
    // Starts flapping, unless it flaps already.
    void fly();
    // Stops flapping and shows the sitting picture.
    void land();

    static const QString flapKey;
};

} // namespace flurrin
