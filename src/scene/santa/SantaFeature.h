#pragma once

#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/santa/FlightPlan.h"
#include "scene/santa/Presents.h"
#include "scene/santa/SantaFlights.h"
#include "scene/santa/WorkspaceOrder.h"

namespace flurrin {

class DriftLanding;
class LooseSnow;

// Santa and his presents as a feature of the scene: in the main display's scene the team flies its
// leg of the process-wide flight and drops presents; in every scene the presents fall, land on the
// drifts, rest and fade. "Call Santa" launches a flight at once.
class SantaFeature final : public SceneFeature {
public:
    SantaFeature(const SceneContext& context, DriftLanding& landing, LooseSnow& snow,
                 FlightPlan& plan = FlightPlan::shared(),
                 const WorkspaceOrder& workspaces = DesktopWorkspaceOrder::shared());

    void step(const SceneFrame& frame) override;
    // While the team shows or a present falls.
    bool busy() const override;
    bool handle(const SceneCommand& command) override;
    // Presents vanish at once while the overview shows.
    void setOverview(bool showing) override;
    void willSleep() override;
    DebugSegment debugSegment() const override;

    const SantaFlights& flights() const { return flights_; }
    SantaFlights& flights() { return flights_; }
    const Presents& presents() const { return presents_; }

private:
    Presents presents_;
    SantaFlights flights_;
};

} // namespace flurrin
