#pragma once

#include "desktop/Win.h"
#include "platform/PointerSource.h"
#include "scene/WeatherParams.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>

namespace flurrin {

// A value read only when first asked for, then kept.
template <typename T> class Lazy {
public:
    Lazy() = default;
    explicit Lazy(std::function<T()> read)
        : read_(std::move(read)) {}
    const T& operator()() const {
        if (!value_) value_ = read_ ? read_() : T{};
        return *value_;
    }

private:
    std::function<T()> read_;
    mutable std::optional<T> value_;
};

// Everything a feature of the scene learns about one frame, gathered once by the host before any
// feature runs. Features read the clocks, the weather and the desktop only from here (never from the
// shared trackers), so a test can script every field. Valid for the length of one frame: the spans
// point into the host's state.
struct SceneFrame {
    // ---- time ----
    double now = 0;       // media clock, seconds
    double dt = 1.0 / 60; // this frame's step, clamped to 0.001 ... 0.05 s
    double t = 0;         // scene clock: the sum of the frame steps so far
    double wall = 0;      // wall clock, seconds since 1970 (the festive calendar)

    // ---- the scene ----
    QSizeF size;           // points; the scene's origin is its display's bottom-left corner
    QRectF screenFrame;    // the display in global coordinates
    double menuBottom = 0; // height of the menu bar's (top panel's) bottom edge above the display's bottom

    // ---- weather, computed once per frame (after the performance scale of this frame) ----
    WeatherParams weather;
    double wind = 0;       // horizontal wind, pt/s, positive to the right
    bool snowfall = true;  // the snowfall setting
    bool onWindows = true; // the "snow on windows" setting

    // ---- the desktop as the window tracker last saw it (global coordinates) ----
    std::span<const Win> windows; // front to back
    std::optional<QRectF> dock;   // the bottom dock's rectangle; none without one
    bool dockAutohide = false;
    std::uint32_t windowNumber = 0;      // the overlay window showing the scene; 0 none yet
    std::optional<QRectF> ownFrame;      // the overlay window's frame; none while unknown
    std::optional<int> space;            // the overlay window's workspace as last read
    std::uint64_t desktopGeneration = 0; // raised by the tracker on every change of windows or own frames
    bool windowsMoving = false;          // a window changed less than 0.8 s ago
    bool accessibilityTrusted = true;    // the dock's geometry can be read
    // Whether the primary mouse button is held: asked of the desktop (a server round trip) only when
    // a feature wants to know, and at most once per frame.
    Lazy<bool> primaryButtonDown;
    // The pointer and the keys, read of the desktop when first asked for in a frame (the pointer play).
    struct Input {
        QPointF location;    // global coordinates
        int buttons = 0;     // held, bit 0 the primary button
        ModifierFlags flags; // modifier keys held
    };
    Lazy<Input> input;
    // The pointer in scene coordinates while it is over this display (its edges included); none while
    // it is over another one, which is far away for every feature.
    std::optional<QPointF> pointerOnDisplay() const {
        const QPointF m = input().location - screenFrame.topLeft();
        if (m.x() < 0 || m.y() < 0 || m.x() > size.width() || m.y() > size.height()) return std::nullopt;
        return m;
    }

    // ---- modes and flags ----
    bool overview = false;      // the workspace overview shows (or ended less than 0.35 s ago)
    bool desktopHidden = false; // the workspace shows a full-screen application
    bool garlandOnly = false;   // the garland-only mode is on (fading, or idling after 0.8 s)
    bool mainDisplay = false;   // this scene's frame origin is (0, 0)
    bool asleep = false;        // the view is about to stop or stopped
};

} // namespace flurrin
