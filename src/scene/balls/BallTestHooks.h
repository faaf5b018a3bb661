#pragma once

#include "scene/SceneFrame.h"
#include "scene/SceneSwitches.h"
#include "scene/drifts/DriftSnow.h"
#include "scene/drifts/Surface.h"

#include <vector>

namespace flurrin {

class Balls;

// The developer's repeatable ball scenes, run at the end of every frame in debug mode: with the throw
// switch a snowball thrown onto the widest window every 4 s, with a report of that window's snow 1.5 s
// later; with the snowman switch snowmen built once on the ground (at the switch's x), on the dock and
// on the widest window. Part of Balls.
class BallTestHooks {
public:
    BallTestHooks(Balls& balls, const DriftSnow& drifts, const SceneSwitches& switches)
        : balls_(balls)
        , drifts_(drifts)
        , switches_(switches) {}

    void run(const SceneFrame& frame);

    // The report line of a throw onto `s`, whose snow summed to `before` at the throw.
    static QString throwReport(const Surface& s, float before, std::size_t balls);

private:
    void throwBall(const SceneFrame& frame);
    void buildSnowmen(const SceneFrame& frame);
    void man(double x, double y);
    // The widest window drift not within 60 pt of the top, wider than `minWidth`; null when none.
    SurfacePtr widestRoof(const SceneFrame& frame, double minWidth) const;

    Balls& balls_;
    const DriftSnow& drifts_;
    const SceneSwitches& switches_;
    double lastThrow_ = 0; // media time
    bool snowmenBuilt_ = false;
    // Reports still owed; they belong to the scene and go with it.
    struct Report {
        SurfacePtr surface;
        float before;
        double due; // media time
    };
    std::vector<Report> reports_;
};

} // namespace flurrin
