#pragma once

#include "platform/x11/Xcb.h"

#include <QColor>

namespace flurrin::test {

// The root window's pixel at (x, y) as the screen shows it (a compositor paints the root pixmap there);
// an invalid colour when the display cannot be read. For desktop tests.
inline QColor rootPixel(int x, int y) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QColor colour;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb::Request<xcb_get_image_reply> image(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                                                 static_cast<int16_t>(x),
                                                                 static_cast<int16_t>(y), 1, 1, ~0u));
        if (image && xcb_get_image_data_length(image.get()) >= 4)
            colour =
                QColor::fromRgb(*reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get())));
    }
    xcb_disconnect(c);
    return colour;
}

// Leaves the root as a desktop that nobody has painted: no root pixmap is published, so whatever an
// earlier test recorded on it describes nothing. For desktop tests that start from a known root.
inline void clearRootPicture() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(c)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
            if (const xcb_atom_t atom = xcb::atom(c, name)) xcb_delete_property(c, root, atom);
        // A round trip, so the deletions are done before the connection closes.
        xcb::Request<xcb_get_input_focus_reply>(c, xcb_get_input_focus(c)).get();
    }
    xcb_disconnect(c);
}

} // namespace flurrin::test
