#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <vector>

namespace flurrin {

// Puts a window's pixels on the screen from a picture the caller paints into and keeps: only the
// rectangles that changed travel to the window system, and nothing is cleared or waited for that the
// caller did not ask for.
class WindowPresenter {
public:
    virtual ~WindowPresenter() = default;

    // The window's picture, `size` device pixels of premultiplied ARGB; what was painted stays until it
    // is painted over (a new size starts a new picture with undefined pixels). Waits, when needed, until
    // the window system has read what was last presented. Null when no picture can be had.
    virtual QImage* beginPaint(QSize size) = 0;
    // Shows these rectangles (device pixels) of the picture in the window.
    virtual void present(const std::vector<QRect>& rects) = 0;
};

} // namespace flurrin
