/*
 * Paints a card as a rounded rectangle filled with the kit's card colour and outlined by its
 * hairline stroke. The padding is set as the widget's contents margins, so any layout on the card,
 * including the one around() builds, keeps clear of the border.
 */
#include "ui/kit/Card.h"

#include "ui/kit/K.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace flurrin {

Card::Card(int padding, QWidget* parent)
    : QWidget(parent) {
    setContentsMargins(padding, padding, padding, padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

Card* Card::around(QWidget* content, int padding, QWidget* parent) {
    auto* card = new Card(padding, parent);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignTop);
    return card;
}

void Card::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so the one-pixel outline falls on whole pixels, with corners of radius
    // 16.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(shape, K::card);
    p.setPen(QPen(K::stroke, 1));
    p.drawPath(shape);
}

} // namespace flurrin
