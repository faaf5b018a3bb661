#pragma once

#include "scene/SceneSwitches.h"
#include "scene/SnowScene.h"
#include "scene/santa/FlightPlan.h"

namespace flurrin {

class Settings;

// What every snow scene of the application is made with: the shared window tracker and dock, the
// process's clock and random source, the lesson bus, the hand-pause measure, the one plan of Santa's
// flights all scenes share, and the developer switches, decoded from the environment once.
class AppScenes {
public:
    explicit AppScenes(Settings& settings);
    AppScenes(const AppScenes&) = delete;
    AppScenes& operator=(const AppScenes&) = delete;

    // The services of one new scene.
    SnowScene::Services services();

private:
    Settings& settings_;
    FlightPlan santaFlights_;
    const SceneSwitches switches_;
};

} // namespace flurrin
