#pragma once

#include "sprite/Scene.h"

#include <QObject>
#include <QTimer>

namespace flurrin {

// Calls the scene's update() with the media clock's time at the scene's preferred frame rate (60 or
// 30 per second, followed when the scene changes it) and reports each frame so the host can repaint.
// Paused, it stops the timer; the next frame after resuming sees the whole gap as one step.
class SceneTicker : public QObject {
    Q_OBJECT
public:
    explicit SceneTicker(QObject* parent = nullptr);

    void setScene(ScenePtr scene);
    const ScenePtr& scene() const { return scene_; }
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    // The frame rate the timer runs at now.
    int framesPerSecond() const { return fps_; }
    // One frame now (also used by tests and benchmarks).
    void tick();

Q_SIGNALS:
    void frame();

private:
    void restart();

    ScenePtr scene_;
    QTimer timer_;
    bool paused_ = false;
    int fps_ = 60;
};

} // namespace flurrin
