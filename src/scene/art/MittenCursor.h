#pragma once

#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

namespace flurrin::MittenCursor {

// The red knitted mitten shown while the pointer can play with the snow: open, or holding a
// snowball while a ball or heap is dragged. Each is drawn once, on first read.
const QCursor& open();
const QCursor& holding();

// The picture's size and hot spot (from the top-left corner) in points.
constexpr QSizeF size{33.12, 37.44};
constexpr QPointF hotSpot{16.56, 17.28};
// The picture at `pixelsPerPoint`, premultiplied ARGB, ceil(size * pixelsPerPoint) pixels.
QImage image(bool holding, double pixelsPerPoint = 1);

} // namespace flurrin::MittenCursor
