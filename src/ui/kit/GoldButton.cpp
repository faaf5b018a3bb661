/*
 * Paints the primary capsule: a vertical gradient from a pale gold at the top to the kit's gold, a
 * thin translucent white outline and a dark brown label. The whole button is dimmed while disabled
 * and dimmed further while pressed. `big` chooses the font size and padding once, at construction.
 * The glow is a graphics effect parented to the button.
 */
#include "ui/kit/GoldButton.h"

#include "ui/kit/K.h"

#include <QGraphicsDropShadowEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace flurrin {

GoldButton::GoldButton(const QString& text, std::optional<Symbol> symbol, bool big, QWidget* parent)
    : KButton(text, symbol, K::font(big ? 15 : 13, QFont::DemiBold),
              big ? QMarginsF(22, 10, 22, 10) : QMarginsF(14, 7, 14, 7), parent)
    , big_(big) {
    // The glow is drawn beyond the button's own rectangle, so it takes no room in the layout.
    auto* glow = new QGraphicsDropShadowEffect(this);
    glow->setColor(K::withOpacity(K::gold, 0.25));
    glow->setBlurRadius(10);
    glow->setOffset(0, 2);
    setGraphicsEffect(glow);
}

void GoldButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyEnabledOpacity(p);
    // Multiplies rather than replaces the opacity, so any dimming from applyEnabledOpacity() is
    // kept.
    if (isDown()) p.setOpacity(p.opacity() * 0.8);
    const QRectF c = capsule();
    QPainterPath path;
    path.addRoundedRect(c, c.height() / 2, c.height() / 2);
    QLinearGradient fill(c.topLeft(), c.bottomLeft());
    fill.setColorAt(0, QColor::fromRgbF(0.97f, 0.85f, 0.6f));
    fill.setColorAt(1, K::gold);
    p.fillPath(path, fill);
    p.setPen(QPen(K::withOpacity(Qt::white, 0.35), 0.5));
    p.drawPath(path);
    paintLabel(p, QColor::fromRgbF(0.15f, 0.1f, 0.03f));
}

} // namespace flurrin
