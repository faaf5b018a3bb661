#include "platform/x11/X11Desktop.h"

#include "platform/x11/X11Pointer.h"
#include "platform/x11/X11Screens.h"
#include "platform/x11/X11WindowList.h"
#include "platform/x11/X11Workspaces.h"

namespace flurrin {

std::optional<DesktopSources> X11Desktop::open(const char* display) {
    auto connection = X11Connection::open(display);
    if (!connection) return std::nullopt;
    auto windows = std::make_shared<X11WindowList>(connection);
    return DesktopSources{windows, std::make_shared<X11Screens>(connection, windows),
                          std::make_shared<X11Workspaces>(connection),
                          std::make_shared<X11Pointer>(connection)};
}

} // namespace flurrin
