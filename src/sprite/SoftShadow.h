#pragma once

#include <QColor>
#include <QPointF>
#include <functional>

class QImage;
class QPainter;

namespace flurrin {

// A drop shadow under what is drawn while it is on. Offset and blur are in device pixels of the
// target (they do not scale with the painter's transform); the offset's y points up.
struct SoftShadow {
    QPointF offset;
    double blur = 0;
    QColor color;
};

// Draws `draw` (through a painter with the same transform, render hints and clip as `p`) onto a
// transparent layer, then puts the layer's shadow and the layer itself onto `p`'s device with `p`'s
// composition mode and clip. The painter must paint on a QImage.
void drawWithShadow(QPainter& p, const SoftShadow& shadow, const std::function<void(QPainter&)>& draw);

// Gaussian-like blur of an image's alpha (three box passes), radius in pixels; used by the shadow.
void blurAlpha(QImage& alpha8, double radius);

} // namespace flurrin
