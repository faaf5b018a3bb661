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

} // namespace flurrin::test
