#pragma once

#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/santa/FlightPlan.h"
#include "scene/santa/Presents.h"
#include "scene/santa/SantaFlights.h"

namespace flurrin {

class Clock;
class DriftLanding;
class LooseSnow;

// Santa and his presents as a feature of the scene: in the main display's scene the team flies its
// leg of the process-wide flight and drops presents; in every scene the presents fall, land on the
// drifts, rest and fade. "Call Santa" launches a flight at once.
class SantaFeature final : public SceneFeature {
public:
    // The flights are planned in `plan`, which every scene of the process shares.
    SantaFeature(const SceneContext& context, DriftLanding& landing, LooseSnow& snow, FlightPlan& plan);

    void step(const SceneFrame& frame) override;
    // While the team shows or a present falls.
    bool busy() const override;
    // CallSanta.
    bool handle(const SceneCommand& command) override;
    // Presents vanish at once while the overview shows.
    void setOverview(bool showing) override;
    void willSleep() override;
    DebugSegment debugSegment() const override;

    const SantaFlights& flights() const { return flights_; }
    SantaFlights& flights() { return flights_; }
    const Presents& presents() const { return presents_; }

private:
    const Clock& clock_;
    Presents presents_;
    SantaFlights flights_;
};

} // namespace flurrin
