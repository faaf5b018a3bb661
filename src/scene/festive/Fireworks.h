#pragma once

#include "foundation/Random.h"
#include "foundation/Vec2.h"
#include "sprite/EmitterNode.h"
#include "sprite/Node.h"
#include "sprite/SpriteNode.h"

#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

// A fireworks show: for `duration` seconds rockets go up from below the scene's bottom edge at random
// intervals, climb with a spark trail, slow under gravity and burst into spheres of coloured sparks.
// The node sits at the scene's origin, so its coordinates are the scene's. Main thread only.
class Fireworks : public Node {
public:
    // Intervals, places and colours are drawn from `random`.
    static std::shared_ptr<Fireworks> make(QSizeF sceneSize, double duration, RandomSource& random);
    Fireworks(QSizeF sceneSize, double duration, RandomSource& random);

    // Advances the show by `dt` seconds: launches, flight and bursts.
    void update(double dt);
    // No more launches, no rocket climbing, and every burst and trail gone.
    bool finished() const;

    struct Rocket {
        SpriteNodePtr rocket;
        Vec2 velocity;
        double apex;
        EmitterNodePtr trail; // a child of the rocket until it bursts
    };
    const std::vector<Rocket>& rockets() const { return rockets_; }
    double timeLeft() const { return timeLeft_; }

    static constexpr double gravity = 260;     // points per second squared
    static constexpr double trailFade = 1.2;   // seconds a burst rocket's trail lingers
    static constexpr double burstLifetime = 3; // seconds a burst stays in the show

private:
    void launch();
    void burst(const Rocket& r);

    double timeLeft_;
    double nextRocket_ = 0; // the first rocket goes up on the first update
    const QSizeF sceneSize_;
    std::vector<Rocket> rockets_;
    RandomSource& random_;
};

using FireworksPtr = std::shared_ptr<Fireworks>;

} // namespace flurrin
