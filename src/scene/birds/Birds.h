#pragma once

#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/Surface.h"
#include "scene/birds/Bird.h"
#include "scene/birds/BirdHabitat.h"
#include "sprite/Node.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

namespace flurrin {

// The bullfinches of one scene. Now and then a flock of one to three flies in, perches on the snow
// of a wide window top or the dock (the ground when there is no such drift), pecks, hops and turns,
// and flies off when its time is up, when the pointer comes close, when its window moves or when
// its snow is covered. Every scene runs its own visits. Main thread only.
class Birds {
public:
    // `sceneSize` until the first step; the settings are read every frame; schedules and choices
    // are drawn from `random`, motion from the shared fast generator.
    Birds(BirdHabitat& habitat, const Settings& settings, RandomSource& random, QSizeF sceneSize);
    ~Birds();
    Birds(const Birds&) = delete;
    Birds& operator=(const Birds&) = delete;

    // The node every bird hangs from, at the scene's origin.
    const NodePtr& root() const { return root_; }

    struct Frame {
        double dt = 0; // seconds since the previous frame
        double t = 0;  // scene clock
        QSizeF size;   // of the scene
        QPointF mouse; // the pointer in scene coordinates (far away when elsewhere)
    };
    // Schedules visits (the first 150 to 240 s after the first frame, then 360 to 720 s after each
    // visit, only while no bird is present and the setting is on) and moves every bird.
    void step(const Frame& frame);

    // Sends a flock now, also while birds are present and whatever the setting.
    void callBirds();
    // Makes `bird` leave, away from `from`, throwing four puffs of snow.
    void flyAway(Bird& bird, QPointF from);

    // Where a bird stands on `s` at local x: its feet sink 1 pt into the visible snow. None for a
    // drift without columns.
    static std::optional<double> perch(const Surface& s, double x);

    // True while a bird arrives or leaves (the scene wants its full frame rate).
    bool busy() const;
    // The workspace overview shows (0) or ended (1): every bird takes the alpha at once.
    void setOverviewAlpha(double alpha);

    const std::vector<std::unique_ptr<Bird>>& birds() const { return birds_; }
    // Scene-clock time of the next visit; 0 before the first frame.
    double nextVisit() const { return nextBirds_; }

private:
    // The drift `bird` belongs to while it is still in the scene.
    SurfacePtr liveSurface(const Bird& bird) const;
    // Moves `bird`; false when it has flown out of view and is gone.
    bool move(Bird& bird, double dt);
    void arrive(Bird& bird, const Surface& s, double dt);
    void sit(Bird& bird, const Surface& s, double dt);

    BirdHabitat& habitat_;
    const Settings& settings_;
    RandomSource& random_;
    NodePtr root_;
    std::vector<std::unique_ptr<Bird>> birds_;
    double nextBirds_ = 0;
    QSizeF size_;
    QPointF mouse_{-100000, -100000};
    double overviewAlpha_ = 1;
};

} // namespace flurrin
