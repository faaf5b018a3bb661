#include "scene/SnowSceneInternals.h"

namespace flurrin {

// The one place where the scene's features are made, wired to their neighbours and put in order.
// A new feature: a member in Internals, its construction here, its place in both orders.
SnowScene::Internals::Internals(const SceneContext& context, std::function<ClientList()> clients)
    : flakes(context, drifts)
    , drifts(context, flakes, balls, std::move(clients))
    , birds(context, drifts, flakes)
    , festive(context)
    // Follow and step in this order: only the drifts follow the desktop (snow thrown off moves in this
    // very frame); the flakes move and land, the balls hide or show, the birds and the festive side
    // come and go, the drifts settle last.
    , frameOrder{&flakes, &balls, &birds, &festive, &drifts}
    // The diagnostic lines: "... balls [...] parked [...] mass [...]" and "... flakes n balls n busy
    // ... dock ... roofs n".
    , debugOrder{&flakes, &balls, &drifts} {}

void SnowScene::wireFeatures() {
    in_ = std::make_unique<Internals>(SceneContext{size(), settings_, *services_.random, services_.lesson},
                                      [desktop = services_.desktop] { return desktop->clients(); });
    for (const SceneFeature* f : in_->frameOrder)
        addChild(f->root());
}

} // namespace flurrin
