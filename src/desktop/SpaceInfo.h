#pragma once

#include "desktop/Screen.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace flurrin {

// Workspace ("Space") identities over the EWMH desktops: a Space's identifier is its desktop number.
// Desktops span every monitor, so each display sees the same ordered list. Main thread only.
class SpaceInfo {
public:
    // Every display's Spaces as one query sees them.
    struct Layout {
        std::map<int, int> types;                  // Space -> type (fullScreenType when full screen)
        std::map<QString, int> current;            // display key -> the Space it shows
        std::map<QString, std::vector<int>> order; // display key -> its Spaces in order
    };
    static constexpr int fullScreenType = 4;

    // The Space window `windowNumber` lies on; a window on every desktop gets the screen's current
    // Space. None without desktops or when the window is gone.
    static std::optional<int> spaceID(std::uint32_t windowNumber, const Screen* screen);
    // The screen's Spaces in order (the pager's grid read row by row; else 0...n-1).
    static std::optional<std::vector<int>> orderedSpaces(const Screen* screen);
    // Whether the window's Space is a full-screen Space on `screen`: a client in the full-screen state
    // on that desktop covers the screen.
    static std::optional<bool> isFullScreenSpace(std::uint32_t windowNumber, const Screen* screen);

    // The layout now, none without desktops.
    static std::optional<Layout> layout();
    // The display key for `screen` in `layout`: its name when listed, else "Main" when listed, else the
    // first key; none when the layout lists no display.
    static std::optional<QString> key(const Layout& layout, const Screen* screen);
};

} // namespace flurrin
