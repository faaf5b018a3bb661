#pragma once

#include "desktop/GlobalCoords.h"
#include "desktop/Screen.h"
#include "platform/ScreenSource.h"

#include <optional>
#include <vector>

namespace flurrin {

// The screen list: the primary screen first, then the others in the server's order.
class Screens {
public:
    // From the installed screen source.
    static std::vector<Screen> list();
    // The primary screen, none when there are no monitors.
    static std::optional<Screen> primary();
    // The conversion for the current primary monitor.
    static GlobalCoords coords();

    // The screens of `layout`. A monitor's visible frame is its rectangle less the struts that reach
    // into it; without struts, the work area where it lies inside the monitor.
    static std::vector<Screen> fromLayout(const ScreenLayout& layout);
    // The primary monitor of `layout` in server coordinates: the one flagged primary, else the first;
    // an empty rectangle when there is none.
    static QRect primaryGeometry(const ScreenLayout& layout);
};

} // namespace flurrin
