/*
 * Paints the secondary capsule on top of KButton's sizing and label drawing: a translucent white
 * fill that goes from 8 to 14 percent while pressed, a hairline border, then the label in the
 * primary text colour.
 */
#include "ui/kit/GhostButton.h"

#include "ui/kit/K.h"

#include <QPainter>
#include <QPainterPath>

namespace flurrin {

GhostButton::GhostButton(const QString& text, std::optional<Symbol> symbol, QWidget* parent)
    : KButton(text, symbol, K::font(12.5, QFont::Medium), QMarginsF(12, 6, 12, 6), parent) {}

void GhostButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyEnabledOpacity(p);
    // Half a pixel in, so the one-pixel border lies on whole pixels.
    const QRectF c = capsule().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    // A radius of half the height makes both ends fully round.
    path.addRoundedRect(c, c.height() / 2, c.height() / 2);
    p.fillPath(path, K::withOpacity(Qt::white, isDown() ? 0.14 : 0.08));
    p.setPen(QPen(K::stroke, 1));
    p.drawPath(path);
    paintLabel(p, K::text);
}

} // namespace flurrin
