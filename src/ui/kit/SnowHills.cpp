#include "ui/kit/SnowHills.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace flurrin {

SnowHills::SnowHills(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

namespace {

// A hill across `area`: its ridge, from the left edge to the right one, is two cubic curves through the
// given points (fractions of the area, y down); below the ridge it is filled to the foot.
QPainterPath hill(const QRectF& area, const std::array<QPointF, 7>& ridge) {
    const auto at = [&](QPointF f) {
        return area.topLeft() + QPointF(f.x() * area.width(), f.y() * area.height());
    };
    QPainterPath path(at(ridge[0]));
    path.cubicTo(at(ridge[1]), at(ridge[2]), at(ridge[3]));
    path.cubicTo(at(ridge[4]), at(ridge[5]), at(ridge[6]));
    path.lineTo(area.bottomRight());
    path.lineTo(area.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

void SnowHills::paint(QPainter& p, const QRectF& area) {
    if (area.width() <= 0 || area.height() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(
        hill(area,
             {{{0, 0.55}, {0.18, 0.2}, {0.36, 0.62}, {0.55, 0.4}, {0.74, 0.2}, {0.88, 0.34}, {1, 0.3}}}),
        QColor::fromRgbF(0.7f, 0.79f, 0.93f, 0.35f));
    QLinearGradient snow(area.topLeft(), area.bottomLeft());
    snow.setColorAt(0, QColor::fromRgbF(0.93f, 0.96f, 1.0f));
    snow.setColorAt(1, QColor::fromRgbF(0.78f, 0.85f, 0.96f));
    p.fillPath(
        hill(area,
             {{{0, 0.78}, {0.22, 0.52}, {0.4, 0.86}, {0.62, 0.7}, {0.8, 0.58}, {0.92, 0.66}, {1, 0.62}}}),
        snow);
    p.restore();
}

void SnowHills::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}

} // namespace flurrin
