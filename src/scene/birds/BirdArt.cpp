#include "scene/birds/BirdArt.h"

#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <QPainter>
#include <QPolygonF>

namespace flurrin::BirdArt {

using art::ellipse;
using art::rgba;

namespace {

constexpr double pixelsPerPoint = 3;

const QColor breast = rgba(0.90, 0.30, 0.25);
const QColor breastLight = rgba(0.97, 0.48, 0.40);
const QColor back = rgba(0.52, 0.55, 0.60);
const QColor cap = rgba(0.10, 0.10, 0.12);
const QColor wing = rgba(0.20, 0.20, 0.24);
const QColor bar = rgba(0.92, 0.92, 0.94);
const QColor beak = rgba(0.15, 0.15, 0.17);

void fill(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.fillPath(path, color);
}

void fillPolygon(QPainter& p, const QPolygonF& polygon, const QColor& color) {
    QPainterPath path = art::windingPath();
    path.addPolygon(polygon);
    path.closeSubpath();
    p.fillPath(path, color);
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& color, double width) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(a, b);
    p.setPen(Qt::NoPen);
}

// Body, head and, when sitting, legs on the 26 x 22 point canvas.
void body(QPainter& p, bool headDown, bool sitting) {
    const QPointF H = headDown ? QPointF(5.2, 10.8) : QPointF(6.2, 15.2);
    p.setPen(Qt::NoPen);

    // A sitting bird's tail points down, a flying one's is level.
    fillPolygon(p,
                sitting ? QPolygonF{{17, 9}, {25, 5}, {24.5, 8}, {17, 12}}
                        : QPolygonF{{17, 9}, {25, 9}, {24.5, 12}, {17, 12}},
                wing);

    const QPainterPath trunk = ellipse({5, 5, 15, 12});
    // Shadow offset and blur are device pixels, as the picture's own pixels.
    drawWithShadow(p, {QPointF(0, -0.5), 1, rgba(0, 0, 0, 0.35)},
                   [&](QPainter& lp) { lp.fillPath(trunk, back); });

    p.save();
    art::clipTo(p, trunk);
    fill(p, ellipse({3.5, 2, 13, 11}), breast);
    fill(p, ellipse({5.5, 6.5, 5, 4}), breastLight);
    fill(p, ellipse({12, 3, 7, 3.5}), rgba(0.95, 0.95, 0.96)); // white under the tail
    p.restore();

    fill(p, ellipse({11, 8.5, 9, 5.5}), wing);
    line(p, {12.5, 11.6}, {18, 12.2}, bar, 1);

    fill(p, ellipse({H.x() - 4.3, H.y() - 4, 8.6, 8}), back);
    fill(p, ellipse({H.x() - 4, H.y() - 4.2, 6, 5}), breast); // the red cheek
    fill(p, ellipse({H.x() - 4.4, H.y() - 0.2, 8, 4.6}), cap);
    fillPolygon(p, {{H.x() - 3.6, H.y() + 0.8}, {H.x() - 6.4, H.y() - 0.2}, {H.x() - 3.4, H.y() - 1.4}},
                beak);
    fill(p, ellipse({H.x() - 1.8, H.y() + 0.3, 1.6, 1.6}), rgba(0.05, 0.05, 0.05));

    if (sitting) {
        const QColor legs = rgba(0.30, 0.22, 0.20);
        line(p, {10, 5.5}, {9.4, 2.5}, legs, 0.9);
        line(p, {13, 5.5}, {13, 2.5}, legs, 0.9);
    }
}

TexturePtr sitting(bool headDown) {
    ArtCanvas canvas(size(), pixelsPerPoint);
    body(canvas.painter(), headDown, true);
    return canvas.texture();
}

TexturePtr flying(bool up) {
    ArtCanvas canvas(size(), pixelsPerPoint);
    QPainter& p = canvas.painter();
    body(p, false, false);
    QPainterPath w = art::windingPath();
    if (up) {
        w.moveTo(10, 13);
        w.cubicTo(11, 18, 14, 21, 18, 21.5);
        w.cubicTo(19, 18, 19, 15, 17, 13);
    } else {
        w.moveTo(10, 10);
        w.cubicTo(11, 5, 14, 2, 18, 1);
        w.cubicTo(19, 4, 19, 7, 17, 10);
    }
    w.closeSubpath();
    p.fillPath(w, wing);
    return canvas.texture();
}

} // namespace

QSizeF size() {
    return {26, 22};
}

const TexturePtr& sit() {
    static const TexturePtr texture = sitting(false);
    return texture;
}

const TexturePtr& peck() {
    static const TexturePtr texture = sitting(true);
    return texture;
}

const std::array<TexturePtr, 2>& fly() {
    static const std::array<TexturePtr, 2> textures = {flying(true), flying(false)};
    return textures;
}

} // namespace flurrin::BirdArt
