/*
 * Provides helpers on Qt's own XCB connection. They find the connection and the default screen's
 * root window, intern atoms, write 32-bit properties, set or clear a window's input shape, and
 * check for a compositing manager. Each helper that returns a value waits for the server's reply.
 */
#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <cstring>
#include <xcb/shape.h>
#include <xcb/xfixes.h>

namespace flurrin::xcb {

xcb_connection_t* qtConnection() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

int screenNumber() {
    // Qt opened the display named by $DISPLAY; its default screen is the one Qt uses.
    const QByteArray display = qgetenv("DISPLAY");
    // For ":0.1" the screen is 1. For ":0" it is 0, and so is "a.b:0", whose only dot comes before
    // the colon. A non-numeric suffix also gives 0.
    const int dot = display.lastIndexOf('.');
    return dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
}

namespace {
xcb_screen_t* defaultScreen(xcb_connection_t* c) {
    const int number = screenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < number; ++i)
        xcb_screen_next(&it);
    // A screen number beyond the server's screens gives null, and root() then returns None.
    return it.rem ? it.data : nullptr;
}
} // namespace

xcb_window_t root() {
    xcb_connection_t* c = qtConnection();
    xcb_screen_t* s = c ? defaultScreen(c) : nullptr;
    return s ? s->root : xcb_window_t{XCB_WINDOW_NONE};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The atom is created on the server if it does not exist yet (only_if_exists is 0).
    Request<xcb_intern_atom_reply> r(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values) {
    // Replaces the whole property with format-32 values and does not flush.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

void setInputShape(xcb_connection_t* c, xcb_window_t w, bool full) {
    if (full) {
        // No region: the input shape follows the window's bounds again.
        xcb_xfixes_set_window_shape_region(c, w, XCB_SHAPE_SK_INPUT, 0, 0, XCB_NONE);
    } else {
        // An empty input region makes pointer events pass through the window. The region is copied
        // into the window's shape, so it can be destroyed right away.
        const xcb_xfixes_region_t empty = xcb_generate_id(c);
        xcb_xfixes_create_region(c, empty, 0, nullptr);
        xcb_xfixes_set_window_shape_region(c, w, XCB_SHAPE_SK_INPUT, 0, 0, empty);
        xcb_xfixes_destroy_region(c, empty);
    }
    xcb_flush(c);
}

bool compositorRunning(xcb_connection_t* c, int screen) {
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // Costs two round trips: one to intern the atom and one to query the selection owner.
    Request<xcb_get_selection_owner_reply> r(c, xcb_get_selection_owner(c, atom(c, name.constData())));
    return r && r->owner != XCB_WINDOW_NONE;
}

} // namespace flurrin::xcb
