#include "ui/kit/SnowHills.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace flurrin {

SnowHills::SnowHills(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SnowHills::paint(QPainter& p, const QRectF& area) {
    const double w = area.width();
    const double h = area.height();
    if (w <= 0 || h <= 0) return;
    const auto at = [&](double x, double y) { return area.topLeft() + QPointF(x * w, y * h); };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath back(at(0, 0.55));
    back.cubicTo(at(0.18, 0.2), at(0.36, 0.62), at(0.55, 0.4));
    back.cubicTo(at(0.74, 0.2), at(0.88, 0.34), at(1, 0.3));
    back.lineTo(at(1, 1));
    back.lineTo(at(0, 1));
    back.closeSubpath();
    p.fillPath(back, QColor::fromRgbF(0.7f, 0.79f, 0.93f, 0.35f));

    QPainterPath front(at(0, 0.78));
    front.cubicTo(at(0.22, 0.52), at(0.4, 0.86), at(0.62, 0.7));
    front.cubicTo(at(0.8, 0.58), at(0.92, 0.66), at(1, 0.62));
    front.lineTo(at(1, 1));
    front.lineTo(at(0, 1));
    front.closeSubpath();
    QLinearGradient snow(area.topLeft(), area.bottomLeft());
    snow.setColorAt(0, QColor::fromRgbF(0.93f, 0.96f, 1.0f));
    snow.setColorAt(1, QColor::fromRgbF(0.78f, 0.85f, 0.96f));
    p.fillPath(front, snow);
    p.restore();
}

void SnowHills::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect());
}

} // namespace flurrin
