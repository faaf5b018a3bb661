#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>

namespace flurrin {

// Conversion between X server coordinates (origin top-left of the root window, y down) and the global
// coordinates of the desktop model: origin at the bottom-left corner of the primary monitor, y up.
// In a global QRectF, x() and y() are the left and the *bottom* edge; the top edge is maxY(rect). Qt's
// top()/bottom() names assume y down, so use minY/maxY below instead.
class GlobalCoords {
public:
    // `primary`: the primary monitor on the root window; an empty rectangle when there is none.
    explicit GlobalCoords(const QRect& primary = QRect())
        : px_(primary.x())
        , pyBottom_(primary.isNull() ? 0 : primary.y() + primary.height()) {}

    QRectF toGlobal(const QRectF& r) const {
        return {r.x() - px_, pyBottom_ - (r.y() + r.height()), r.width(), r.height()};
    }
    QPointF toGlobal(const QPointF& p) const { return {p.x() - px_, pyBottom_ - p.y()}; }
    QRectF toServer(const QRectF& r) const {
        return {r.x() + px_, pyBottom_ - (r.y() + r.height()), r.width(), r.height()};
    }
    QPointF toServer(const QPointF& p) const { return {p.x() + px_, pyBottom_ - p.y()}; }

private:
    double px_;
    double pyBottom_;
};

inline double minY(const QRectF& r) {
    return r.y();
}
inline double maxY(const QRectF& r) {
    return r.y() + r.height();
}
inline double minX(const QRectF& r) {
    return r.x();
}
inline double maxX(const QRectF& r) {
    return r.x() + r.width();
}

} // namespace flurrin
