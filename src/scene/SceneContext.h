#pragma once

#include <QSizeF>
#include <QString>
#include <functional>

namespace flurrin {

class RandomSource;
class Settings;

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
};

} // namespace flurrin
