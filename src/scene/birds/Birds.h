#pragma once

#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/birds/Bird.h"
#include "scene/drifts/DriftList.h"
#include "scene/drifts/Surface.h"
#include "scene/flakes/LooseSnow.h"

#include <QPointF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <vector>

namespace flurrin {

// The bullfinches of one scene. Now and then a flock of one to three flies in, perches on the snow
// of a wide window top or the dock (the ground when there is no such drift), pecks, hops and turns,
// and flies off when its time is up, when the pointer comes close, when its window moves or when
// its snow is covered; the take-off throws up puffs of snow. Every scene runs its own visits.
class Birds final : public SceneFeature {
public:
    // Perches on `drifts`, throws its puffs through `snow`. The settings are read every frame;
    // schedules and choices are drawn from the context's random source, motion from the shared fast
    // generator.
    Birds(const SceneContext& context, const DriftList& drifts, LooseSnow& snow);

    // ---- SceneFeature ----
    // Schedules visits (the first 150 to 240 s after the first frame, then 360 to 720 s after each
    // visit, only while no bird is present and the setting is on) and moves every bird.
    void step(const SceneFrame& frame) override;
    // A bird arrives or leaves.
    bool busy() const override;
    // CallBirds.
    bool handle(const SceneCommand& command) override;
    // The workspace overview hides every bird at once, and its end shows them again.
    void setOverview(bool showing) override;

    // Sends a flock now, also while birds are present and whatever the setting.
    void callBirds();
    // Makes `bird` leave, away from `from`, throwing four puffs of snow.
    void flyAway(Bird& bird, QPointF from);

    // Where a bird stands on `s` at local x: its feet sink 1 pt into the visible snow. None for a
    // drift without columns.
    static std::optional<double> perch(const Surface& s, double x);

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
    // A line of the bird diagnostics, with the debug switch.
    void debugLine(const QString& text) const;

    const DriftList& drifts_;
    LooseSnow& snow_;
    const Settings& settings_;
    RandomSource& random_;
    const bool debug_;
    std::vector<std::unique_ptr<Bird>> birds_;
    double nextBirds_ = 0;
    QSizeF size_;
    QPointF mouse_{-100000, -100000}; // far away while the pointer is over another display
    double alpha_ = 1;                // 0 while the overview shows
};

} // namespace flurrin
