/*
 * Paints text_ itself, elided at the right to the present width. Its size hint is the whole text's
 * width capped at widest_, minimum width zero, and one line's height.
 */
#include "ui/OneLineLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace flurrin {

OneLineLabel::OneLineLabel(const QString& text, int widest, QWidget* parent)
    : QWidget(parent)
    , text_(text)
    , widest_(widest) {
    // A fixed vertical policy holds it to one line's height.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString OneLineLabel::shownText() const {
    return QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, width());
}

QSize OneLineLabel::sizeHint() const {
    // Rounded up: a width rounded down would cut the text it was measured for.
    const int whole = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(text_)));
    // For example, text measuring 412.3 becomes 413, then is capped at a widest of 320.
    return {std::min(whole, widest_), fontMetrics().height()};
}

QSize OneLineLabel::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

void OneLineLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void OneLineLabel::resizeEvent(QResizeEvent*) {
    // What is shown changes only with width, since text_ is set only in the constructor, so a
    // resize is when the tooltip can change.
    setToolTip(shownText() == text_ ? QString() : text_);
}

} // namespace flurrin
