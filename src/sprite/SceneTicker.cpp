/*
 * Drives a scene's update() from a precise Qt timer at the scene's preferred rate and emits
 * frame() after each update.
 */
#include "sprite/SceneTicker.h"

#include "foundation/Clock.h"

namespace flurrin {

SceneTicker::SceneTicker(QObject* parent)
    : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &SceneTicker::tick);
}

void SceneTicker::setScene(ScenePtr scene) {
    scene_ = std::move(scene);
    restart();
}

void SceneTicker::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    restart();
}

void SceneTicker::restart() {
    // The rate is re-read from the scene on every restart.
    if (scene_) fps_ = scene_->preferredFramesPerSecond();
    if (!scene_ || paused_) {
        timer_.stop();
        return;
    }
    // Whole milliseconds, so 60 frames per second gives a 16 ms interval.
    timer_.start(1000 / fps_);
}

void SceneTicker::tick() {
    if (!scene_) return;
    scene_->update(clock().media());
    // The scene may ask for another frame rate during its frame.
    if (!paused_ && scene_->preferredFramesPerSecond() != fps_) restart();
    Q_EMIT frame();
}

} // namespace flurrin
