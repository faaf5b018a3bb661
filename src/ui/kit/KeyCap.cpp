/*
 * Draws a key caption as a rounded cap with a hard shadow edge below it. The static capSize() and
 * paint() let other pictures draw the same cap without a widget, and the widget only hands its
 * rectangle and text to paint(). Measuring and drawing both use capFont(), so they agree. The
 * widget ignores mouse events, so clicks reach whatever lies beneath it.
 */
#include "ui/kit/KeyCap.h"

#include "ui/kit/K.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace flurrin {

namespace {

constexpr double padX = 8;
constexpr double padY = 4;
// The hard shadow's drop below the cap.
constexpr double edge = 1.5;

// The captions' font.
QFont capFont() {
    return K::font(12, QFont::DemiBold);
}

} // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text) {
    setFont(capFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSizeF KeyCap::capSize(const QString& text) {
    const QFontMetricsF m(capFont());
    // `edge` adds room below the cap for its shadow; paint() takes the same amount off the cap's
    // bottom.
    return {m.horizontalAdvance(text) + 2 * padX, m.height() + 2 * padY + edge};
}

QSize KeyCap::sizeHint() const {
    const QSizeF size = capSize(text_);
    // Rounding up keeps the whole cap, shadow included, inside the widget.
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void KeyCap::paint(QPainter& p, const QRectF& box, const QString& text) {
    // The painter's state is saved and restored, because paint() may be drawing into another
    // widget's painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap = box.adjusted(0.5, 0.5, -0.5, -0.5 - edge);
    QPainterPath shape;
    shape.addRoundedRect(cap, 6, 6);
    // The shadow shows only below the cap, as a hard lower edge.
    p.fillPath(shape.translated(0, edge).subtracted(shape), K::withOpacity(Qt::black, 0.35));
    QLinearGradient fill(cap.topLeft(), cap.bottomLeft());
    fill.setColorAt(0, K::withOpacity(Qt::white, 0.16));
    fill.setColorAt(1, K::withOpacity(Qt::white, 0.07));
    p.fillPath(shape, fill);
    p.setPen(QPen(K::withOpacity(Qt::white, 0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    p.setPen(K::text);
    p.setFont(capFont());
    p.drawText(cap, Qt::AlignCenter, text);
    p.restore();
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, rect(), text_);
}

} // namespace flurrin
