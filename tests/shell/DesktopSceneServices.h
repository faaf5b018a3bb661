#pragma once

#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/Lesson.h"
#include "scene/SnowQuiet.h"
#include "scene/SnowScene.h"
#include "scene/santa/FlightPlan.h"

#include <memory>

namespace flurrin::test {

// The services of a scene on the test desktop: the shared desktop, the process's clock and settings,
// and no developer switches.
inline SnowScene::Services desktopSceneServices() {
    static FlightPlan santaFlights(systemRandom());
    return {Settings::shared(), std::make_shared<SharedSceneDesktop>(),
            flurrin::clock(),   systemRandom(),
            &Lesson::post,      &SnowQuiet::measure,
            santaFlights,       {}};
}

} // namespace flurrin::test
