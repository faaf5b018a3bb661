/*
 * Sizes and draws the content shared by the capsule buttons. labelSize() measures a symbol square
 * as tall as the font's line height, the gap and the text; sizeHint() adds the padding and rounds
 * up; paintLabel() centres the label's natural width in the capsule. Subclasses call
 * applyEnabledOpacity() before painting and paintLabel() last. setLabel() and
 * setMinimumLabelWidth() call updateGeometry() so that layouts ask for the size again.
 */
#include "ui/kit/KButton.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace flurrin {

namespace {

// Between a label's symbol and its text.
constexpr double symbolGap = 6;

} // namespace

KButton::KButton(const QString& text, std::optional<Symbol> symbol, const QFont& font, QMarginsF padding,
                 QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
    , padding_(padding) {
    setFont(font);
    setText(text);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KButton::setLabel(const QString& text, std::optional<Symbol> symbol) {
    // Returning early spares a relayout and a repaint when nothing changes.
    if (text == this->text() && symbol == symbol_) return;
    symbol_ = symbol;
    setText(text);
    updateGeometry();
    update();
}

void KButton::setMinimumLabelWidth(int width) {
    minimumLabelWidth_ = width;
    updateGeometry();
}

QSizeF KButton::labelSize() const {
    const QFontMetricsF m(font());
    double w = m.horizontalAdvance(text());
    // The gap counts only when there is text, so a symbol alone takes just the line height.
    if (symbol_) w += m.height() + (text().isEmpty() ? 0 : symbolGap);
    return {std::max(w, double(minimumLabelWidth_)), m.height()};
}

QSize KButton::sizeHint() const {
    const QSizeF label = labelSize();
    // Example: a label 57.3 by 16.2 with padding 12 and 6 gives ceil(81.3) = 82 by ceil(28.2) =
    // 29.
    return {static_cast<int>(std::ceil(label.width() + padding_.left() + padding_.right())),
            static_cast<int>(std::ceil(label.height() + padding_.top() + padding_.bottom()))};
}

bool KButton::hitButton(const QPoint& pos) const {
    const QRectF c = capsule();
    QPainterPath path;
    path.addRoundedRect(c, c.height() / 2, c.height() / 2);
    // Only the rounded capsule takes presses, not the corners outside it.
    return path.contains(pos);
}

void KButton::applyEnabledOpacity(QPainter& p) const {
    if (!isEnabled()) p.setOpacity(0.45);
}

void KButton::paintLabel(QPainter& p, const QColor& color) const {
    const QFontMetricsF m(font());
    const QSizeF label = labelSize();
    // The natural width leaves out minimumLabelWidth_, so a widened button still centres its
    // actual content.
    const double natural =
        m.horizontalAdvance(text()) + (symbol_ ? m.height() + (text().isEmpty() ? 0 : symbolGap) : 0);
    const QRectF c = capsule();
    double x = c.center().x() - natural / 2;
    const double top = c.center().y() - label.height() / 2;
    if (symbol_) {
        // The symbol stands as tall as the text's capitals, a little larger than their height.
        const double side = m.capHeight() * 1.45;
        // Centres the symbol square in the line-height slot that labelSize() reserves for it.
        const double inset = (m.height() - side) / 2;
        paintSymbol(p, *symbol_, QRectF(x + inset, top + inset, side, side), color);
        x += m.height() + symbolGap;
    }
    p.setPen(color);
    p.setFont(font());
    // The text rectangle runs from x to the capsule's right edge; left alignment keeps the text at
    // x.
    p.drawText(QRectF(x, top, c.right() - x, label.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace flurrin
