#pragma once

#include "scene/SceneFrame.h"
#include "scene/santa/SantaTeam.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>

namespace flurrin {

class FlightPlan;
class Presents;
class SantaFlight;
class RandomSource;
class SceneWorkspaces;
class Settings;

// Santa over one scene: only the main display's scene (frame origin (0, 0)) schedules and launches
// flights and shows its leg of the current one. The flight itself lives in the process-wide
// FlightPlan, so each workspace's scene finds its own leg from the clock, and a flight carries on
// across workspace switches and sleeping scenes. Presents fall into `presents`. Main thread only.
class SantaFlights {
public:
    // Team nodes hang beneath `layer` (at the scene's origin); their sparkles stay in the layer. Routes
    // cross the display's `workspaces`; `fixedFromLeft` (the developer's VELTA_TEST_SANTA_DIR) fixes the
    // direction of flights planned from a known workspace.
    SantaFlights(NodePtr layer, FlightPlan& plan, Settings& settings, RandomSource& random,
                 Presents& presents, SceneWorkspaces& workspaces, std::optional<bool> fixedFromLeft = {});
    ~SantaFlights();
    SantaFlights(const SantaFlights&) = delete;
    SantaFlights& operator=(const SantaFlights&) = delete;

    // The Santa step: schedule, launch and fly, raise the arm, drop presents.
    void step(const SceneFrame& frame);
    // Plans and starts a flight from this scene at media time `now`. With `now` true a current flight
    // ends first; otherwise nothing happens while one is current. Nothing outside the main display's
    // scene (as the last frame showed it). The route starts at the scene's workspace as the last frame
    // knew it, or else as the workspaces tell for its window. True when a flight started.
    bool launchSanta(bool now, double mediaNow);
    // Retires this scene's team: the trail stops, the body hides, the node goes 2 s later.
    void dropSantaNode();
    // The view stops: the team node goes at once.
    void willSleep();

    // The team this scene shows and the flight it belongs to (-1: none).
    const SantaTeamPtr& santa() const { return santa_; }
    int santaID() const { return santaID_; }
    // Serial number of this scene's Santa, the launcher of the flights it plans.
    std::uint64_t serial() const { return serial_; }
    // "santa <id>@<x>,<y>" or "santa -" for the diagnostic line.
    QString debugText() const;

private:
    void fly(const SceneFrame& frame);
    void dropPresent(const SceneFrame& frame, SantaFlight& f, int leg, double fraction);

    const NodePtr layer_;
    FlightPlan& plan_;
    Settings& settings_;
    RandomSource& random_;
    Presents& presents_;
    SceneWorkspaces& workspaces_;
    const std::optional<bool> fixedFromLeft_;
    const std::uint64_t serial_;

    SantaTeamPtr santa_;
    int santaID_ = -1;
    // What the last frame said of the scene, for launches asked between frames.
    QSizeF size_;
    QRectF screenFrame_;
    bool mainDisplay_ = false;
    std::optional<int> space_;
    std::uint32_t windowNumber_ = 0;
};

} // namespace flurrin
