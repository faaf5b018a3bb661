#include "scene/santa/SantaFeature.h"

#include "foundation/Clock.h"
#include "scene/SceneSwitches.h"

#include <algorithm>
#include <variant>

namespace flurrin {

namespace {
NodePtr presentsLayer(const NodePtr& root) {
    NodePtr layer = Node::make();
    root->addChild(layer);
    return layer;
}
} // namespace

SantaFeature::SantaFeature(const SceneContext& context, DriftLanding& landing, LooseSnow& snow,
                           FlightPlan& plan)
    : clock_(context.clock)
    , presents_(presentsLayer(root()), context.random, landing, snow)
    , flights_(root(), plan, context.settings, context.random, presents_, context.workspaces,
               context.switches.santaFromLeft) {}

void SantaFeature::step(const SceneFrame& frame) {
    flights_.step(frame);
    presents_.step(frame.dt, frame.size);
}

bool SantaFeature::busy() const {
    return flights_.santa() || std::any_of(presents_.gifts().begin(), presents_.gifts().end(),
                                           [](const auto& g) { return g->surface.expired(); });
}

bool SantaFeature::handle(const SceneCommand& command) {
    const auto* call = std::get_if<command::CallSanta>(&command);
    if (!call) return false;
    flights_.launchSanta(call->replace, clock_.media());
    return true;
}

void SantaFeature::setOverview(bool showing) {
    presents_.layer()->setAlpha(showing ? 0 : 1);
}

void SantaFeature::willSleep() {
    flights_.willSleep();
}

SceneFeature::DebugSegment SantaFeature::debugSegment() const {
    return {flights_.debugText(), {}, {}};
}

} // namespace flurrin
