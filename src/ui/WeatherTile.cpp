/*
 * Draws a snow-mode tile as a rounded card holding a row of flakes, a title and a description, and
 * tells layouts how tall it must be at a given width. heightForWidth and paintEvent measure the
 * texts with the same fonts and the same inner width, so the text painted always fits the height
 * the layout granted. setSelected repaints only when the state actually changes.
 */
#include "ui/WeatherTile.h"

#include "ui/kit/K.h"
#include "ui/kit/Symbol.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace flurrin {

namespace {

constexpr int padding = 12;
constexpr int spacing = 8;
constexpr int flakeRow = 20;

QFont titleFont() {
    return K::font(13.5, QFont::DemiBold);
}
QFont textFont() {
    return K::font(11.5);
}

// The 10000-point height lets the measured box grow as tall as wrapping needs; the width is
// floored at 1 so a tile narrower than its padding still measures instead of passing zero or a
// negative width.
int textHeight(const QString& text, const QFont& font, int width) {
    return QFontMetrics(font).boundingRect(0, 0, std::max(width, 1), 10000, Qt::TextWordWrap, text).height();
}

} // namespace

WeatherTile::WeatherTile(const QString& title, const QString& text, int flakes, QWidget* parent)
    : QAbstractButton(parent)
    , title_(title)
    , text_(text)
    , flakes_(flakes) {
    setText(title);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WeatherTile::setSelected(bool on) {
    if (on == selected_) return;
    selected_ = on;
    update();
}

// Example: at width 180 the inner width is 156, and the height is 24 of padding + 20 for the
// flakes + 8 + title height + 8 + text height.
int WeatherTile::heightForWidth(int width) const {
    const int inner = width - 2 * padding;
    return 2 * padding + flakeRow + spacing + textHeight(title_, titleFont(), inner) + spacing +
           textHeight(text_, textFont(), inner);
}

QSize WeatherTile::sizeHint() const {
    return {180, heightForWidth(180)};
}

// Both hints go through heightForWidth, so the minimum at 90 points is taller than the hint at 180
// whenever the texts wrap onto more lines.
QSize WeatherTile::minimumSizeHint() const {
    return {90, heightForWidth(90)};
}

void WeatherTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    // Inset by half of the 1.5-point selected pen so the whole stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.fillPath(shape, selected_ ? K::withOpacity(K::gold, 0.12) : K::withOpacity(Qt::white, 0.035));
    p.setPen(selected_ ? QPen(K::withOpacity(K::gold, 0.75), 1.5) : QPen(K::stroke, 1));
    p.drawPath(shape);

    // The flakes alternate small and large: 10, 14, 10.
    double x = padding;
    for (int k = 0; k < flakes_; ++k) {
        // x advances by the flake's size plus 2, so three flakes take 10 + 2 + 14 + 2 + 10 = 38
        // points.
        const double size = 10 + 4 * (k % 2);
        // Each flake is centred in the 20-point row: a 14-point flake starts at 12 + 3 = 15.
        paintSymbol(p, Symbol::snowflake, QRectF(x, padding + (flakeRow - size) / 2, size, size),
                    selected_ ? K::gold : K::ice);
        x += size + 2;
    }
    const int inner = width() - 2 * padding;
    int y = padding + flakeRow + spacing;
    // Both texts wrap to the tile's width and are never cut.
    p.setFont(titleFont());
    p.setPen(K::text);
    const int titleHeight = textHeight(title_, titleFont(), inner);
    p.drawText(QRect(padding, y, inner, titleHeight), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               title_);
    y += titleHeight + spacing;
    p.setFont(textFont());
    p.setPen(K::dim);
    // The description's box reaches the widget's bottom, so any height beyond heightForWidth stays
    // empty below the text.
    p.drawText(QRect(padding, y, inner, height() - y), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
               text_);
}

} // namespace flurrin
