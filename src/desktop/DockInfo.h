#pragma once

#include <QRectF>
#include <optional>

namespace flurrin {

// Where the dock's shelf lies, for snow to settle on: the mapped DOCK-type window along a monitor's
// bottom edge (with a bottom strut, or wider than tall), in global coordinates. Cached so that scenes can ask
// every frame. Main thread only.
class DockInfo {
public:
    static constexpr double refreshPeriod = 1.5;
    static constexpr double autohideRefreshPeriod = 0.2;

    // The dock's rectangle, none when there is no bottom dock. Recomputed when `now` is at least the
    // refresh period past the last computation; otherwise the cached answer.
    static std::optional<QRectF> current(double now);
    // Whether the dock hides itself. X11 docks do not announce it: false unless set.
    static bool autohide();
    static void setAutohide(bool on);
    // Back to the initial state (no computation yet); Desktop::install calls it.
    static void reset();
};

} // namespace flurrin
