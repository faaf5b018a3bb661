#include "scene/santa/SantaFeature.h"

#include "foundation/Clock.h"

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
                           FlightPlan& plan, const WorkspaceOrder& workspaces)
    : presents_(presentsLayer(root()), context.random, landing, snow)
    , flights_(root(), plan, context.settings, context.random, presents_, workspaces) {}

void SantaFeature::step(const SceneFrame& frame) {
    flights_.step(frame);
    presents_.step(frame.dt, frame.size);
}

bool SantaFeature::busy() const {
    return flights_.santa() || std::any_of(presents_.gifts().begin(), presents_.gifts().end(),
                                           [](const auto& g) { return g->surface.expired(); });
}

bool SantaFeature::handle(const SceneCommand& command) {
    if (!std::holds_alternative<command::CallSanta>(command)) return false;
    flights_.launchSanta(true, clock().media());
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
