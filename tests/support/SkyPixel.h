#pragma once

#include <QColor>
#include <QImage>

namespace flurrin::test {

// A header's snow falls where it will, so one pixel of its sky may be a flake: of the 20 pixels every
// other one from (x0, y) to the right, the darkest is the sky's own colour.
inline QColor skyPixel(const QImage& image, int x0, int y) {
    QColor darkest = image.pixelColor(x0, y);
    for (int x = x0 + 2; x < x0 + 40; x += 2)
        if (image.pixelColor(x, y).lightness() < darkest.lightness()) darkest = image.pixelColor(x, y);
    return darkest;
}

} // namespace flurrin::test
