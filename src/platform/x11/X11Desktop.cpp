#include "platform/x11/X11Desktop.h"

namespace flurrin {

std::optional<DesktopSources> X11Desktop::open(const char*) {
    return std::nullopt;
}

} // namespace flurrin
