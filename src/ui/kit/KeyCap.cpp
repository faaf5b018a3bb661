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

} // namespace

KeyCap::KeyCap(const QString& text, QWidget* parent)
    : QWidget(parent)
    , text_(text) {
    setFont(K::font(12, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize KeyCap::sizeHint() const {
    const QFontMetricsF m(font());
    return {static_cast<int>(std::ceil(m.horizontalAdvance(text_) + 2 * padX)),
            static_cast<int>(std::ceil(m.height() + 2 * padY + edge))};
}

void KeyCap::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5 - edge);
    QPainterPath shape;
    shape.addRoundedRect(cap, 6, 6);
    // The shadow shows only below the cap, as a hard lower edge.
    p.fillPath(shape.translated(0, edge).subtracted(shape), K::withOpacity(Qt::black, 0.35));
    QLinearGradient fill(cap.topLeft(), cap.bottomLeft());
    fill.setColorAt(0, K::withOpacity(Qt::white, 0.16));
    fill.setColorAt(1, K::withOpacity(Qt::white, 0.07));
    p.fillPath(shape, fill);
    p.setPen(QPen(K::withOpacity(Qt::white, 0.18), 1));
    p.drawPath(shape);
    p.setPen(K::text);
    p.setFont(font());
    p.drawText(cap, Qt::AlignCenter, text_);
}

} // namespace flurrin
