#pragma once

#include <QRectF>
#include <variant>

namespace flurrin {

// What the shell tells a scene, as a value: one overlay entry point carries all of them, so a new
// scene command needs no new overlay method.
namespace scene_command {
// The garland alone stays while the snow is paused.
struct GarlandOnly {
    bool on = false;
};
// The display's visible area (without panels and docks) changed.
struct VisibleFrame {
    QRectF visibleFrame;
};
// The view stops shortly.
struct WillSleep {};
// The view runs again (false) or sleeps (true).
struct Asleep {
    bool asleep = false;
};
// Re-check the workspace on the next frame.
struct CheckSpace {};
} // namespace scene_command

using SceneCommand = std::variant<scene_command::GarlandOnly, scene_command::VisibleFrame,
                                  scene_command::WillSleep, scene_command::Asleep, scene_command::CheckSpace>;

} // namespace flurrin
