#pragma once

#include "foundation/Random.h"
#include "sprite/Node.h"

#include <QSizeF>

namespace flurrin {

// Now and then a shooting star across the upper sky of the main display: the first 40 to 90 s of
// scene time after the first frame, then every 180 to 360 s. The stars are sprites beneath `layer`
// driven by actions; they remove themselves. Main thread only.
class ShootingStars {
public:
    // Schedules and paths are drawn from `random`.
    ShootingStars(Node& layer, RandomSource& random);

    // One frame at scene time `t` while the stars are wanted; a due star is drawn at once.
    void step(double t, QSizeF sceneSize);
    // Draws one star now: a streak that accelerates along its path, shows for 0.6 s and is gone
    // after 0.9 s.
    void shoot(QSizeF sceneSize);

    // Scene time of the next star; 0 before the first frame.
    double nextShoot() const { return nextShoot_; }

private:
    Node& layer_;
    RandomSource& random_;
    double nextShoot_ = 0;
};

} // namespace flurrin
