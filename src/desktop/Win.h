#pragma once

#include <QRectF>
#include <cstdint>

namespace flurrin {

// Another application's on-screen window (or one of our ordinary windows) as the snow sees it.
struct Win {
    std::uint32_t id = 0; // the window's XID, 0 when the list gave none
    QRectF rect;          // frame in global coordinates (x, y = left, bottom; y up)

    // Exact comparison (QRectF's own == is fuzzy).
    friend bool operator==(const Win& a, const Win& b) {
        return a.id == b.id && a.rect.x() == b.rect.x() && a.rect.y() == b.rect.y() &&
               a.rect.width() == b.rect.width() && a.rect.height() == b.rect.height();
    }
};

} // namespace flurrin
