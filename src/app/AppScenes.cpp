#include "app/AppScenes.h"

#include "app/SceneEnvironment.h"
#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "scene/Lesson.h"
#include "scene/SnowQuiet.h"

namespace flurrin {

AppScenes::AppScenes(Settings& settings)
    : settings_(settings)
    , santaFlights_(systemRandom())
    , switches_(sceneSwitches(QProcessEnvironment::systemEnvironment())) {}

SnowScene::Services AppScenes::services() {
    return {settings_,     std::make_shared<SharedSceneDesktop>(),
            clock(),       systemRandom(),
            &Lesson::post, &SnowQuiet::measure,
            santaFlights_, switches_};
}

} // namespace flurrin
