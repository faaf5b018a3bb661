#pragma once

#include <QRectF>
#include <variant>

namespace flurrin {

// What the shell tells the scene of an overlay, as a value: its modes and what changed on the desktop.
// One overlay entry point carries all of them, so a new command needs no new overlay method.
namespace overlay_command {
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
} // namespace overlay_command

using OverlayCommand =
    std::variant<overlay_command::GarlandOnly, overlay_command::VisibleFrame, overlay_command::WillSleep,
                 overlay_command::Asleep, overlay_command::CheckSpace>;

} // namespace flurrin
