#include "sprite/ArtPaint.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <cmath>

namespace flurrin::art {

namespace {

template <class G> void setStops(G& g, const Stops& stops) {
    for (const auto& [at, color] : stops)
        g.setColorAt(at, color);
    g.setInterpolationMode(QGradient::ComponentInterpolation);
    g.setSpread(QGradient::PadSpread);
}

// A rectangle large enough to cover any canvas in its own coordinates.
QRectF everything(const QPainter& p) {
    const QRectF device(QPointF(0, 0), QSizeF(p.device()->width(), p.device()->height()));
    return p.transform().inverted().mapRect(device).adjusted(-2, -2, 2, 2);
}

} // namespace

QPainterPath windingPath() {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    return path;
}

void clipTo(QPainter& p, const QPainterPath& path) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipPath(path, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void clipTo(QPainter& p, const QRectF& rect) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(rect, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

QPainterPath ellipse(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

void fillLinearGradient(QPainter& p, QPointF start, QPointF end, const Stops& stops, bool extendBefore,
                        bool extendAfter) {
    QLinearGradient g(start, end);
    setStops(g, stops);
    QPainterPath area;
    area.addRect(everything(p));
    const QPointF axis = end - start;
    const double len = std::hypot(axis.x(), axis.y());
    if (len > 0 && (!extendBefore || !extendAfter)) {
        // The band between the lines through start and end across the axis, stretched far along
        // the open ends.
        const QPointF u = axis / len;
        const QPointF n(-u.y(), u.x());
        const QRectF all = everything(p);
        const double far = std::hypot(all.width(), all.height()) + len;
        const QPointF a = extendBefore ? start - u * far : start;
        const QPointF b = extendAfter ? end + u * far : end;
        QPainterPath band;
        band.moveTo(a + n * far);
        band.lineTo(b + n * far);
        band.lineTo(b - n * far);
        band.lineTo(a - n * far);
        band.closeSubpath();
        area = area.intersected(band);
    }
    p.fillPath(area, g);
}

void fillRadialGradient(QPainter& p, QPointF c0, double r0, QPointF c1, double r1, const Stops& stops,
                        bool extendBefore, bool extendAfter) {
    QRadialGradient g(c1, r1, c0, r0);
    setStops(g, stops);
    QPainterPath area;
    if (extendAfter) {
        area.addRect(everything(p));
    } else {
        area.addEllipse(c1, r1, r1);
    }
    if (!extendBefore && r0 > 0) {
        QPainterPath inner;
        inner.addEllipse(c0, r0, r0);
        area = area.subtracted(inner);
    }
    p.fillPath(area, g);
}

} // namespace flurrin::art
