#include "scene/art/MittenCursor.h"

#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace flurrin::MittenCursor {

using art::rgba;

namespace {

// The picture is designed on a 46 x 52 grid (origin lower-left) and drawn at 0.72 of it.
constexpr double designScale = 0.72;

QPainterPath roundedRect(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

void draw(QPainter& p, bool withBall, double pixelsPerPoint) {
    p.scale(designScale, designScale);
    // Shadow offsets and blurs are given in points of the picture.
    const double k = pixelsPerPoint;
    const SoftShadow mittenShadow{QPointF(0, -1.5 * k), 4 * k, rgba(0, 0, 0, 0.4)};
    const QColor dark = rgba(0.8, 0.1, 0.14);
    const QColor light = rgba(0.9, 0.2, 0.22);

    drawWithShadow(p, mittenShadow, [&](QPainter& lp) {
        QLinearGradient g(QPointF(23, 44), QPointF(23, 14));
        g.setColorAt(0, light);
        g.setColorAt(1, dark);
        g.setInterpolationMode(QGradient::ComponentInterpolation);
        lp.fillPath(roundedRect({11, 14, 24, 30}, 12), g);
    });
    drawWithShadow(p, mittenShadow, [&](QPainter& lp) {
        lp.save();
        lp.translate(10, 29);
        lp.rotate(28);
        lp.translate(-10, -29);
        lp.fillPath(roundedRect({4, 22, 12, 15}, 6), dark);
        lp.restore();
    });

    const QPen rib(rgba(0.55, 0.04, 0.08, 0.55), 0.7);
    for (double y : {17.0, 21.4, 25.8, 30.2, 34.6, 39.0}) {
        QPainterPath curve;
        curve.moveTo(13, y);
        curve.cubicTo(18, y + 1.6, 28, y + 1.6, 33, y);
        p.strokePath(curve, rib);
    }
    const QPen flakePen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(flakePen);
    p.drawLine(QPointF(18, 31), QPointF(28, 31));
    p.drawLine(QPointF(20.5, 26.67), QPointF(25.5, 35.33));
    p.drawLine(QPointF(25.5, 26.67), QPointF(20.5, 35.33));

    if (withBall) {
        drawWithShadow(p, {QPointF(0, -1.2 * k), 2.5 * k, rgba(0, 0, 0, 0.3)}, [&](QPainter& lp) {
            lp.fillPath(art::ellipse({15, 34.4, 18, 18}), rgba(0.78, 0.85, 0.96));
        });
        p.fillPath(art::ellipse({15.2, 37, 15.2, 15.2}), rgba(0.96, 0.98, 1.0));
        p.fillPath(art::ellipse({18.5, 44.7, 4.2, 4.2}), Qt::white);
    }

    p.fillPath(roundedRect({9.5, 6, 27, 10}, 4), rgba(0.97, 0.97, 0.99));
    p.setPen(QPen(rgba(0.78, 0.78, 0.78), 0.6));
    for (double x : {12.0, 15.6, 19.2, 22.8, 26.4, 30.0, 33.6})
        p.drawLine(QPointF(x, 7.5), QPointF(x, 14.5));
}

QCursor make(bool withBall) {
    const QImage picture = image(withBall, 1);
    return QCursor(QPixmap::fromImage(picture), static_cast<int>(std::lround(hotSpot.x())),
                   static_cast<int>(std::lround(hotSpot.y())));
}

} // namespace

QImage image(bool holding, double pixelsPerPoint) {
    ArtCanvas canvas(size, pixelsPerPoint);
    // The canvas's origin sits at the bitmap's bottom row; the picture's own frame starts at its top.
    QPainter& p = canvas.painter();
    const double extra =
        std::ceil(size.height() * canvas.pixelsPerPoint() - 1e-9) / canvas.pixelsPerPoint() - size.height();
    p.translate(0, extra);
    draw(p, holding, canvas.pixelsPerPoint());
    return canvas.finish();
}

const QCursor& open() {
    static const QCursor c = make(false);
    return c;
}

const QCursor& holding() {
    static const QCursor c = make(true);
    return c;
}

} // namespace flurrin::MittenCursor
