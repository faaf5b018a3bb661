/*
 * Draws a capsule track with a gold fill whose width follows value_. The static paint() draws the
 * same bar into any painter and area, so other widgets can draw one without owning a ProgressBar.
 * The widget ignores the mouse, so clicks reach whatever lies beneath it.
 */
#include "ui/kit/ProgressBar.h"

#include "ui/kit/K.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace flurrin {

ProgressBar::ProgressBar(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressBar::setValue(double fraction) {
    // NaN becomes 0 and anything else is clamped, so value_ always stays within 0 ... 1 and an
    // unchanged value skips the repaint.
    fraction = std::isnan(fraction) ? 0 : std::clamp(fraction, 0.0, 1.0);
    if (fraction == value_) return;
    value_ = fraction;
    update();
}

void ProgressBar::paint(QPainter& p, const QRectF& area, double fraction) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double r = area.height() / 2;
    p.setBrush(K::withOpacity(Qt::white, 0.14));
    p.drawRoundedRect(area, r, r);
    // Never narrower than its own height, so a small fraction still shows as a rounded sliver.
    const double w = std::max(area.width() * std::clamp(fraction, 0.0, 1.0), area.height());
    // At zero or below only the track shows.
    if (fraction > 0) {
        p.setBrush(K::gold);
        p.drawRoundedRect(QRectF(area.left(), area.top(), std::min(w, area.width()), area.height()), r, r);
    }
    p.restore();
}

void ProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()), value_);
}

} // namespace flurrin
