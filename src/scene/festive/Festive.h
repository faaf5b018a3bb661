#pragma once

#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/festive/Fireworks.h"
#include "scene/festive/Garland.h"
#include "scene/festive/ShootingStars.h"

#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

// The scene's festive side: the fairy-light garland under the top panel while its setting is on (in
// every display's scene, and the one thing the garland-only mode keeps); fireworks — 70 s in the
// first two minutes of New Year's Day, 25 s once every evening, 25 s on demand; and shooting stars.
// The calendar and the stars run only in the main display's scene.
class Festive final : public SceneFeature {
public:
    // The settings are read every frame; the year of the last New Year show and the evening of the
    // last evening show are kept in them. Schedules and choices are drawn from the context's random
    // source.
    explicit Festive(const SceneContext& context);

    // ---- SceneFeature ----
    // Shows or drops the garland, runs it and the show, checks the calendar about once a second and
    // sends shooting stars.
    void step(const SceneFrame& frame) override;
    // The garland hangs on while the snow is paused.
    bool runsInGarlandOnly() const override { return true; }
    // A show is running.
    bool busy() const override { return fireworks_ != nullptr; }
    // FireworksNow: a 25 s show unless one runs; ShootingStar.
    bool handle(const SceneCommand& command) override;
    // Everything festive but the garland fades out (0.7 s) and back (0.6 s).
    void setGarlandOnly(bool on) override;

    // Starts a show of `duration` seconds unless one is running (a running show is neither restarted
    // nor lengthened).
    void startFireworks(double duration = 25);
    // Draws one shooting star now.
    void shootingStar();

    const GarlandPtr& garland() const { return garland_; }
    const FireworksPtr& fireworks() const { return fireworks_; }
    const ShootingStars& stars() const { return stars_; }

private:
    void showGarland(const SceneFrame& frame);
    void checkCalendar(const SceneFrame& frame);

    Settings& settings_;
    RandomSource& random_;
    GarlandPtr garland_;
    FireworksPtr fireworks_;
    ShootingStars stars_;
    double festiveCheck_ = 0;
    QSizeF size_;
    // Nodes the garland-only mode faded; only these come back when it ends.
    std::vector<std::weak_ptr<Node>> faded_;
};

} // namespace flurrin
