#pragma once

#include "foundation/Vec2.h"
#include "scene/drifts/Surface.h"
#include "sprite/SpriteNode.h"

#include <QPointF>
#include <memory>

namespace flurrin {

class RandomSource;

// One present dropped from Santa's sleigh: it falls, lands on a drift, lies there and fades.
class Gift {
public:
    // A present at `at` moving with `v`, one of the three boxes chosen by `random`, `scale` times the
    // box's size, standing on the bottom of the box (not of the picture, which holds the bow). The
    // caller adds the node to its scene.
    Gift(QPointF at, Vec2 v, double scale, RandomSource& random);

    const SpriteNodePtr node;
    QPointF p;                      // scene coordinates
    Vec2 v;                         // points per second
    std::weak_ptr<Surface> surface; // the drift it lies on; none while it falls
    double localX = 0;              // its x along that drift
    double rest = 0;                // seconds it has lain on its drift
};

} // namespace flurrin
