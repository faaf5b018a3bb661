#pragma once

#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace flurrin {

// The window types a window manager announces (_NET_WM_WINDOW_TYPE); `none` when the client set none.
enum class WindowType { none, normal, dialog, utility, dock, desktop, other };

// Reserved space at a screen edge (_NET_WM_STRUT_PARTIAL, or _NET_WM_STRUT with full ranges), in
// root-window pixels: each edge's thickness and the span along that edge it covers.
struct Strut {
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
    bool empty() const { return left <= 0 && right <= 0 && top <= 0 && bottom <= 0; }
    friend bool operator==(const Strut&, const Strut&) = default;
};

// One top-level client window as the window manager lists it. Coordinates are the X server's: origin at
// the top-left of the root window, y down, in pixels.
struct ClientWindow {
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    std::uint32_t id = 0;        // the client's XID
    QRect frame;                 // client geometry widened by _NET_FRAME_EXTENTS (title bar included)
    std::int32_t pid = 0;        // _NET_WM_PID, 0 when missing
    QString wmClass;             // class part of WM_CLASS, empty when missing
    std::optional<double> alpha; // _NET_WM_WINDOW_OPACITY as 0...1, none when unset
    std::optional<std::uint32_t> desktop; // _NET_WM_DESKTOP (allDesktops = every one), none when unset
    WindowType type = WindowType::none;
    bool mapped = false;     // map state viewable
    bool hidden = false;     // _NET_WM_STATE_HIDDEN (minimised, shaded)
    bool fullScreen = false; // _NET_WM_STATE_FULLSCREEN
    Strut strut;             // space reserved by the window (docks and panels)

    friend bool operator==(const ClientWindow&, const ClientWindow&) = default;
};

// The windows the window manager manages, front to back (_NET_CLIENT_LIST_STACKING reversed).
class WindowListSource {
public:
    virtual ~WindowListSource() = default;

    // The managed client windows, front to back, followed by those of `extraIds` that exist but are not
    // managed (override-redirect windows of our own), with `mapped` and `frame` filled. None when the
    // list cannot be read (no connection, no EWMH window manager).
    virtual std::optional<std::vector<ClientWindow>> windows(std::span<const std::uint32_t> extraIds) = 0;

    // The ids in _NET_CLIENT_LIST, read once per call; none when the list cannot be read.
    virtual std::optional<std::vector<std::uint32_t>> clientIds() = 0;

    // The window that has the focus (_NET_ACTIVE_WINDOW), read once per call; none when no window has
    // it or the window manager does not say.
    virtual std::optional<std::uint32_t> activeWindow() = 0;

    // Blocking round trips made to the server so far (benchmarks and tests count them).
    virtual std::uint64_t roundTrips() const = 0;
};

} // namespace flurrin
