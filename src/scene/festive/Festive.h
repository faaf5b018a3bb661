#pragma once

#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/festive/Fireworks.h"
#include "scene/festive/Garland.h"
#include "scene/festive/ShootingStars.h"
#include "sprite/Node.h"

#include <QDateTime>
#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

// The scene's festive side: the fairy-light garland under the top panel while its setting is on (in
// every display's scene, and the one thing the garland-only mode keeps); fireworks — 70 s in the
// first two minutes of New Year's Day, 25 s once every evening, 25 s on demand; and shooting stars.
// The calendar and the stars run only in the main display's scene. Main thread only.
class Festive {
public:
    // The settings are read every frame; the year of the last New Year show and the evening of the
    // last evening show are kept in them. Schedules and choices are drawn from `random`. The scene is
    // `sceneSize` until the first step.
    Festive(Settings& settings, RandomSource& random, QSizeF sceneSize);
    ~Festive();
    Festive(const Festive&) = delete;
    Festive& operator=(const Festive&) = delete;

    // The node everything festive hangs from, at the scene's origin.
    const NodePtr& root() const { return root_; }

    struct Frame {
        double dt = 0;         // seconds since the previous frame
        double t = 0;          // scene clock
        double wall = 0;       // wall clock, seconds since 1970 (the calendar)
        QSizeF size;           // of the scene
        double menuBottom = 0; // the top panel's bottom edge, from the scene's bottom
        bool mainDisplay = false;
        bool desktopHidden = false; // a full-screen application shows
        bool overview = false;      // the workspace overview shows
        bool garlandOnly = false;   // the snow is paused; only the garland stays
    };
    // Shows or drops the garland, runs it and the show, checks the calendar about once a second and
    // sends shooting stars.
    void step(const Frame& frame);

    // Starts a show of `duration` seconds unless one is running (a running show is neither restarted
    // nor lengthened).
    void startFireworks(double duration = 25);
    // Draws one shooting star now.
    void shootingStar();

    // Garland-only mode: everything else festive fades out (0.7 s) and back (0.6 s); the garland
    // stays.
    void setGarlandOnly(bool on);

    // A show is running.
    bool busy() const { return fireworks_ != nullptr; }

    const GarlandPtr& garland() const { return garland_; }
    const FireworksPtr& fireworks() const { return fireworks_; }
    const ShootingStars& stars() const { return stars_; }

    // The user-defaults key of the evening slot of the last evening show, shared by every run.
    static const QString eveningKey;

private:
    void showGarland(const Frame& frame);
    void checkCalendar(const Frame& frame);

    Settings& settings_;
    RandomSource& random_;
    NodePtr root_;
    GarlandPtr garland_;
    FireworksPtr fireworks_;
    ShootingStars stars_;
    double festiveCheck_ = 0;
    QSizeF size_;
    // Nodes the garland-only mode faded; only these come back when it ends.
    std::vector<std::weak_ptr<Node>> faded_;
};

} // namespace flurrin
