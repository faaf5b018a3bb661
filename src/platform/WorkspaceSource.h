#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace flurrin {

// _NET_DESKTOP_LAYOUT: how the pager arranges the desktops in a grid.
struct DesktopGrid {
    enum class Orientation { horizontal, vertical };
    enum class Corner { topLeft, topRight, bottomRight, bottomLeft };
    Orientation orientation = Orientation::horizontal;
    int columns = 0; // 0: derived from rows and the desktop count
    int rows = 0;    // 0: derived from columns and the desktop count
    Corner start = Corner::topLeft;
    friend bool operator==(const DesktopGrid&, const DesktopGrid&) = default;
};

// The EWMH desktops (our stand-in for Spaces). Desktops span every monitor.
struct Desktops {
    int count = 0;   // _NET_NUMBER_OF_DESKTOPS
    int current = 0; // _NET_CURRENT_DESKTOP
    std::optional<DesktopGrid> grid;
    friend bool operator==(const Desktops&, const Desktops&) = default;
};

class WorkspaceSource {
public:
    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    virtual ~WorkspaceSource() = default;
    // None when the window manager does not publish its desktops.
    virtual std::optional<Desktops> desktops() = 0;
    // _NET_WM_DESKTOP of a window (allDesktops = on every desktop); none when the window is gone or has
    // no desktop.
    virtual std::optional<std::uint32_t> windowDesktop(std::uint32_t windowId) = 0;
};

} // namespace flurrin
