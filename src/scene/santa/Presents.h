#pragma once

#include "foundation/Vec2.h"
#include "scene/santa/Gift.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

class DriftLanding;
class LooseSnow;
class RandomSource;

// The presents of one scene: they fall with a small toss, land on the drifts below (throwing up a
// puff of snow), sink in a little, follow their drift, lie there for 40 s and fade. A present whose
// drift goes away falls again and keeps its rest time. Main thread only.
class Presents {
public:
    static constexpr std::size_t kept = 8; // the oldest goes when a ninth arrives
    static constexpr double restTime = 40;
    static constexpr double fadeTime = 1.2;
    static constexpr double gravity = 700;

    // Presents hang beneath `layer` (at the scene's origin), land through `landing` and puff through
    // `snow`; box colours and landing tilts come from `random`.
    Presents(NodePtr layer, RandomSource& random, DriftLanding& landing, LooseSnow& snow);

    // A present released at `at` (scene coordinates) with velocity `v`, `scale` times the box's size.
    void drop(QPointF at, Vec2 v, double scale);
    // Moves, lands, rests and retires the presents of a scene of `size`.
    void step(double dt, QSizeF size);

    const std::vector<std::unique_ptr<Gift>>& gifts() const { return gifts_; }
    const NodePtr& layer() const { return layer_; }

private:
    // True when `g` has come to rest on a drift; false while it falls.
    bool lie(Gift& g, double dt);
    void fall(Gift& g, double dt, QSizeF size);

    const NodePtr layer_;
    RandomSource& random_;
    DriftLanding& landing_;
    LooseSnow& snow_;
    std::vector<std::unique_ptr<Gift>> gifts_; // oldest first
};

} // namespace flurrin
