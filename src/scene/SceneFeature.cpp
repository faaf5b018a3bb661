#include "scene/SceneFeature.h"

#include "sprite/Action.h"

namespace flurrin {

void SceneFeature::setGarlandOnly(bool on) {
    // One fade on the root: what the feature makes during the fade fades with the rest.
    root_->run(on ? Action::fadeOut(0.7) : Action::fadeIn(0.6), QStringLiteral("gonly"));
}

} // namespace flurrin
