#pragma once

#include "platform/DesktopSources.h"

#include <optional>

namespace flurrin {

// The desktop sources over one private xcb connection to the X server.
class X11Desktop {
public:
    // Connects to `display` (nullptr: $DISPLAY); none when the server cannot be reached.
    static std::optional<DesktopSources> open(const char* display = nullptr);
};

} // namespace flurrin
