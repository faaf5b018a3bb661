#include "scene/SnowSceneInternals.h"

namespace flurrin {

// The one place where the scene's features are made, wired to their neighbours and put in order.
// A new feature: a member in Internals, its construction here, its place in both orders.
SnowScene::Internals::Internals(const SceneContext& context, std::function<ClientList()> clients,
                                FlightPlan& santaFlights)
    : flakes(context, drifts)
    , drifts(context, flakes, balls, std::move(clients))
    // Presents land on the drifts and throw up puffs of snow.
    , santa(context, drifts, flakes, santaFlights)
    // Birds perch on the drifts and throw up puffs of snow when they leave.
    , birds(context, drifts, flakes)
    , festive(context)
    // Follow and step in this order: only the drifts follow the desktop (snow thrown off moves in this
    // very frame); the flakes move and land, the balls hide or show, Santa flies and presents fall,
    // the birds and the festive side come and go, the drifts settle last.
    , frameOrder{&flakes, &balls, &santa, &birds, &festive, &drifts}
    // The diagnostic lines: "... santa ... balls [...] parked [...] mass [...]" and "... flakes n balls
    // n busy ... dock ... roofs n".
    , debugOrder{&flakes, &santa, &balls, &drifts} {}

void SnowScene::wireFeatures() {
    in_ = std::make_unique<Internals>(
        SceneContext{size(), settings_, *services_.random, services_.lesson},
        [desktop = services_.desktop] { return desktop->clients(); }, *services_.santaFlights);
    for (const SceneFeature* f : in_->frameOrder)
        addChild(f->root());
}

} // namespace flurrin
