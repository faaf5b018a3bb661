#pragma once

#include "scene/PerfWindow.h"
#include "scene/SnowScene.h"
#include "scene/SpaceWatch.h"
#include "scene/balls/Balls.h"
#include "scene/birds/Birds.h"
#include "scene/drifts/Drifts.h"
#include "scene/festive/Festive.h"
#include "scene/flakes/Flakes.h"
#include "scene/pointer/Pointer.h"
#include "scene/santa/SantaFeature.h"

#include <functional>
#include <vector>

namespace flurrin {

// The host's state behind SnowScene: its features and what the frame loop itself keeps (clocks,
// absence, workspace, performance). Only SnowScene and the test access use it.
struct SnowScene::Internals {
    // Makes and wires the features (SnowSceneWiring.cpp).
    Internals(const SceneContext& context, std::function<ClientList()> clients, FlightPlan& santaFlights);
    Internals(const Internals&) = delete;
    Internals& operator=(const Internals&) = delete;

    // ---- features ----
    // Neighbours are bound by reference before they are made (the flakes and the drifts lean on each
    // other); nothing is called on them until the first frame.
    Balls balls;
    Flakes flakes;
    Drifts drifts;
    SantaFeature santa;
    Pointer pointer;
    Birds birds;
    Festive festive;
    // The features in the frame loop's order, in the order the shovel clears them, and in the order
    // their segments appear in the diagnostic lines.
    std::vector<SceneFeature*> frameOrder;
    std::vector<SceneFeature*> clearOrder;
    std::vector<SceneFeature*> debugOrder;

    // ---- clocks and absence ----
    double lastTime = 0;
    double t = 0; // scene clock: the sum of the clamped frame steps
    double lastWall = 0;
    double lastQuiet = 0;
    double awaySeconds = 0; // absence not yet laid as catch-up snow
    double backSince = 0;   // media time at which the last absence ended
    bool started = false;

    // ---- modes ----
    double garlandOnlyT = 0; // seconds in the garland-only mode
    bool interactive = false;
    SpaceWatch space;
    PerfWindow perf;

    // ---- developer switches ----
    int dbgFrames = 0;
    double dbgStart = 0;
    bool testCalled = false; // the test call of VELTA_TEST_SANTA was made
};

} // namespace flurrin
