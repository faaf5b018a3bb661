#pragma once

#include <QSizeF>
#include <QString>
#include <functional>

namespace flurrin {

class Clock;
class RandomSource;
class SceneWorkspaces;
class Settings;
struct SceneSwitches;

// The lasting services a feature is built with. Everything that changes from frame to frame comes in
// the SceneFrame instead. The host makes one from what it was given and hands it to every feature.
struct SceneContext {
    QSizeF size; // the scene's size in points
    Settings& settings;
    // One-off choices (texture variants, which lumps land); the per-frame motion uses the shared
    // fast generator (frand, rnd), seeded by tests.
    RandomSource& random;
    // Announces a lesson the welcome guide ticks off (Lesson ids).
    std::function<void(const QString&)> lesson;
    // The media clock, for what happens between frames (pointer events).
    const Clock& clock;
    // Shows the mitten cursor over the overlay: open, or holding a ball.
    std::function<void(bool holding)> mitten;
    // The display's workspaces, for what crosses them (Santa's routes).
    SceneWorkspaces& workspaces;
    // The developer's switches: diagnostic lines and test scenes.
    const SceneSwitches& switches;
};

} // namespace flurrin
