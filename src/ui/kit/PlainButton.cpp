/*
 * A KButton that paints only its label in color_, with no margins; setColor() repaints only when
 * the colour really changes.
 */
#include "ui/kit/PlainButton.h"

#include <QPainter>

namespace flurrin {

PlainButton::PlainButton(const QString& text, std::optional<Symbol> symbol, const QFont& font,
                         const QColor& color, QWidget* parent)
    : KButton(text, symbol, font, QMarginsF(), parent)
    , color_(color) {}

void PlainButton::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void PlainButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    applyEnabledOpacity(p);
    // While held down, the label drops to 70% of whatever opacity applyEnabledOpacity() left on
    // the painter.
    if (isDown()) p.setOpacity(p.opacity() * 0.7);
    paintLabel(p, color_);
}

} // namespace flurrin
