#include "scene/SnowSceneInternals.h"
#include "scene/art/MittenCursor.h"

namespace flurrin {

// The one place where the scene's features are made, wired to their neighbours and put in order.
// A new feature: a member in Internals, its construction here, its place in both orders.
SnowScene::Internals::Internals(const SceneContext& context, std::function<ClientList()> clients,
                                FlightPlan& santaFlights)
    : balls(context, drifts, flakes)
    , flakes(context, drifts)
    , drifts(context, flakes, balls, std::move(clients))
    // Presents land on the drifts and throw up puffs of snow.
    , santa(context, drifts, flakes, santaFlights)
    , pointer(context, drifts, flakes, balls)
    // Birds perch on the drifts and throw up puffs of snow when they leave.
    , birds(context, drifts, flakes)
    , festive(context)
    // Follow and step in this order: only the drifts follow the desktop (snow thrown off moves in this
    // very frame); the flakes move and land, the balls hide or show, Santa flies and presents fall,
    // the birds and the festive side come and go, the drifts settle. The pointer follows last
    // (sweeping, the shovel and the key grab act on the synced drifts) and steps last (whether the
    // overlay takes the pointer, once the balls have moved).
    , frameOrder{&flakes, &balls, &santa, &birds, &festive, &drifts, &pointer}
    // The shovel: the drifts' show of lumps comes first, then the balls burst. Their chunks fill the
    // air up to the limit of lumps in flight, which would leave no room for the show.
    , clearOrder{&drifts, &balls}
    // The diagnostic lines: "... santa ... balls [...] parked [...] mass [...]" and
    // "... flakes n balls n busy ... dock ... roofs n".
    , debugOrder{&flakes, &santa, &balls, &drifts} {}

void SnowScene::wireFeatures() {
    const auto mitten = [this](bool holding) {
        if (view_.setCursor) view_.setCursor(holding ? MittenCursor::holding() : MittenCursor::open());
    };
    in_ = std::make_unique<Internals>(
        SceneContext{size(), services_.settings, services_.random, services_.lesson, services_.clock, mitten,
                     *services_.desktop, services_.switches},
        [desktop = services_.desktop] { return desktop->clients(); }, services_.santaFlights);
    for (const SceneFeature* f : in_->frameOrder)
        addChild(f->root());
}

} // namespace flurrin
