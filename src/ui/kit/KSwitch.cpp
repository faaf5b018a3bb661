/*
 * Paints a checkable button as a switch. The capsule track is filled gold while checked; the knob
 * sits 2 pixels inside the track, on the left when off and on the right when on, with a soft
 * shadow below it and a greyer face while pressed. Checking and its signals come from
 * QAbstractButton; this class only draws.
 */
#include "ui/kit/KSwitch.h"

#include "ui/kit/K.h"

#include <QPainter>
#include <QPainterPath>

namespace flurrin {

KSwitch::KSwitch(QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double r = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, r, r);
    p.fillPath(shape, isChecked() ? K::gold : K::withOpacity(Qt::white, 0.16));
    p.setPen(QPen(isChecked() ? K::withOpacity(Qt::white, 0.25) : K::stroke, 1));
    p.drawPath(shape);
    // Example: at the 38 by 22 hint the track is 21 high, so the knob is 17 across.
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    const QRectF knobRect(x, track.top() + 2, knob, knob);
    p.setPen(Qt::NoPen);
    p.setBrush(K::withOpacity(Qt::black, 0.25));
    // The shadow is drawn first, 0.75 lower, so the knob covers all of it but a rim at the bottom.
    p.drawEllipse(knobRect.translated(0, 0.75));
    p.setBrush(isDown() ? QColor::fromRgbF(0.9f, 0.9f, 0.92f) : QColor(Qt::white));
    p.drawEllipse(knobRect);
}

} // namespace flurrin
