#pragma once

#include "platform/x11/Xcb.h"

#include <QColor>
#include <QImage>
#include <QRect>

namespace flurrin::test {

// The screen's pixels in `area` of the root window as the screen shows them; a null image when the
// display cannot be read. For desktop tests.
inline QImage rootImage(const QRect& area) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QImage picture;
    if (!xcb_connection_has_error(c)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb::Request<xcb_get_image_reply> image(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(area.x()),
                             static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                             static_cast<uint16_t>(area.height()), ~0u));
        const auto bytes = static_cast<qsizetype>(area.width()) * area.height() * 4;
        if (image && xcb_get_image_data_length(image.get()) >= bytes)
            picture = QImage(xcb_get_image_data(image.get()), area.width(), area.height(), area.width() * 4,
                             QImage::Format_RGB32)
                          .copy();
    }
    xcb_disconnect(c);
    return picture;
}

// The root window's pixel at (x, y) as the screen shows it (a compositor paints the root pixmap there);
// an invalid colour when the display cannot be read. For desktop tests.
inline QColor rootPixel(int x, int y) {
    const QImage pixel = rootImage(QRect(x, y, 1, 1));
    return pixel.isNull() ? QColor() : QColor::fromRgb(pixel.pixel(0, 0));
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
