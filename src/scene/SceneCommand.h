#pragma once

#include <variant>

namespace flurrin {

// What the shell and the welcome guide ask of a scene, as values: SnowScene::send hands a command to
// each feature in turn until one takes it, except ClearAll, which every feature acts on in the
// scene's clear order.
namespace command {

// The shovel: every drift is emptied (its snow flies off as a show), then every ball bursts, and the
// drifts and balls remembered for windows that went away are forgotten. Flakes in the air keep falling.
struct ClearAll {};
// A ready drift on window `windowNumber` (a welcome-guide lesson).
struct Prefill {
    int windowNumber = 0;
};
// A burst of `count` flakes falling on to window `windowNumber`'s drift (a welcome-guide lesson).
struct Flurry {
    int windowNumber = 0;
    int count = 260;
};
// Santa flies now (the menu's "call Santa"). A flight in the air ends first, unless `replace` is
// false (the developer's test flight): then the one in the air goes on and nothing starts.
struct CallSanta {
    bool replace = true;
};
// Birds come now.
struct CallBirds {};
// Fireworks now.
struct FireworksNow {};
// A shooting star now (with the developer's test flight).
struct ShootingStar {};

} // namespace command

using SceneCommand = std::variant<command::ClearAll, command::Prefill, command::Flurry, command::CallSanta,
                                  command::CallBirds, command::FireworksNow, command::ShootingStar>;

} // namespace flurrin
