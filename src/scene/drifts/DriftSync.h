#pragma once

#include "desktop/Win.h"
#include "scene/drifts/Surface.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace flurrin {

class SnowScene;

// Turns the window list and the dock into the drifts of one scene: one on the top edge of each
// visible window, one on the dock and one along the bottom of the screen. Drifts follow their line
// as it moves (snow, resting flakes and balls ride along), hide where something covers them, lose
// the snow that runs off the screen, throw snow off a window yanked fast, and go away (dropped,
// stored or after a grace time) when their line does. Part of the scene; main thread only.
class DriftSync {
public:
    // A dock gone for less than this keeps its drift (it slides, or the list flickers).
    static constexpr double dockGrace = 1.6;

    explicit DriftSync(SnowScene& scene)
        : scene_(scene) {}

    // `windows` front to back in global coordinates. False, and nothing changes, while the overlay's
    // own frame is unknown.
    bool sync(double now, const std::vector<Win>& windows);

private:
    // Creates or updates the drift `key` on the line x0...x1 at height y.
    void place(const QString& key, Surface::Kind kind, double x0, double x1, double y,
               const std::vector<QRectF>& occluders, double now);
    void restore(Surface& s, const QString& key);
    void moved(Surface& s, Vec2 shift, double dt, double now);
    void throwLost(const Surface& s, const std::vector<Surface::Lost>& lost);
    void throwScraped(const Surface& s, const std::vector<Surface::Scraped>& scraped);
    void knockSwept(const Surface& s, const std::vector<Surface::Swept>& swept);
    void clearOffScreen(Surface& s);
    void remove(const QString& key, Surface& s, bool storeWindows, double now);

    SnowScene& scene_;
};

} // namespace flurrin
