/*
 * Paints a rounded panel with a left-to-right gradient and a 1 px border, and lays out its
 * children in a row with 16 px padding and 14 px spacing. It expands horizontally and keeps its
 * preferred height.
 */
#include "ui/kit/Banner.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace flurrin {

Banner::Banner(const QColor& leading, const QColor& trailing, const QColor& stroke, QWidget* parent)
    : QWidget(parent)
    , leading_(leading)
    , trailing_(trailing)
    , stroke_(stroke)
    , row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(16, 16, 16, 16);
    row_->setSpacing(14);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Banner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the 1 px stroke falls on pixel centres and is not clipped at the
    // widget's edges.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 16, 16);
    // The leading colour is at the left edge and the trailing colour at the right.
    QLinearGradient fill(box.topLeft(), box.topRight());
    fill.setColorAt(0, leading_);
    fill.setColorAt(1, trailing_);
    p.fillPath(shape, fill);
    p.setPen(QPen(stroke_, 1));
    p.drawPath(shape);
}

} // namespace flurrin
