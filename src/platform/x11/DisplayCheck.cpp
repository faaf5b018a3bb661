#include "platform/x11/DisplayCheck.h"

#include <xcb/xcb.h>

namespace flurrin {

std::optional<QString> x11DisplayUnreachable(const char* display) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(display, &screen);
    const int error = xcb_connection_has_error(c);
    xcb_disconnect(c);
    switch (error) {
    case 0:
        return std::nullopt;
    case XCB_CONN_CLOSED_PARSE_ERR:
        return QStringLiteral("not a valid display name");
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return QStringLiteral("the display has no such screen");
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        return QStringLiteral("out of memory");
    default:
        return QStringLiteral("no X server answers there, or it refused the connection");
    }
}

} // namespace flurrin
