#pragma once

#include "scene/SceneFrame.h"
#include "scene/drifts/Surface.h"

#include <QPointF>

namespace flurrin {

class LooseSnow;
class RandomSource;
struct SceneSwitches;

// Throws the snow of drifts into the air as lumps and powder of the loose snow: a shaken window keeps
// the rest, a dropped drift keeps its heights (it is going away). Part of Drifts; main thread only.
class DriftThrower {
public:
    DriftThrower(LooseSnow& snow, RandomSource& random, const SceneSwitches& switches)
        : snow_(snow)
        , random_(random)
        , switches_(switches) {}

    // Throws `fraction` of each column's snow into the air as lumps and powder, with a push of
    // (vx, vy); thrown downward, most of it does not land again.
    void shake(const SceneFrame& frame, Surface& s, float fraction, double vx, double vy);
    // Lets all visible snow of `s` fall as lumps, leaving room under the limit of lumps in flight; the
    // heights stay.
    void drop(const Surface& s);
    // One falling lump at `p` with the snow `mass`, and sometimes a puff beside it.
    void fallLump(QPointF p, float mass);

private:
    LooseSnow& snow_;
    RandomSource& random_;
    const SceneSwitches& switches_;
};

} // namespace flurrin
