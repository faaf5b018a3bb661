/*
 * Paints one selectable picture tile: a rounded picture area at 1.5 to 1 with the title line under
 * it, its height derived from its width so the grid keeps every tile in proportion. present()
 * stores the title, image, look and size text and asks for a repaint. paintEvent then draws the
 * clipped picture, the veil when the look asks for one, the selection badge and outline, and the
 * elided title. The drop shadow is a graphics effect installed once, in the constructor.
 */
#include "ui/WallTile.h"

#include "ui/MainViewRules.h"
#include "ui/kit/K.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/Symbol.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace flurrin {

namespace {

// The picture area's width over its height.
constexpr double aspect = 1.5;
constexpr double radius = 10;
// Pixels between the bottom of the picture and the title line.
constexpr int titleGap = 6;

QFont titleFont(bool selected) {
    return K::font(11.5, selected ? QFont::DemiBold : QFont::Normal);
}

// Measured with the selected (demi-bold) font, so the reserved row does not change height when
// selection changes the title's weight.
int titleHeight() {
    return static_cast<int>(std::ceil(QFontMetricsF(titleFont(true)).height()));
}

} // namespace

WallTile::WallTile(std::optional<QString> themeId, QWidget* parent)
    : QAbstractButton(parent)
    , themeId_(std::move(themeId)) {
    // Reachable by Tab; a mouse click does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the grid layout ask heightForWidth() for each column width, so the picture keeps 1.5 to
    // 1 as the window widens.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(K::withOpacity(Qt::black, 0.35));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
}

void WallTile::present(const QString& title, const QImage& image, const WallTileLook& look,
                       const QString& sizeText) {
    setText(title);
    image_ = image;
    look_ = look;
    sizeText_ = sizeText;
    update();
}

// Picture height plus gap plus title row: for width 160, round(106.67) = 107, then 107 + 6 + the
// title height.
int WallTile::heightForWidth(int width) const {
    return static_cast<int>(std::round(width / aspect)) + titleGap + titleHeight();
}

QSize WallTile::sizeHint() const {
    return {160, heightForWidth(160)};
}

QSize WallTile::minimumSizeHint() const {
    return {60, heightForWidth(60)};
}

// The full width, unless the height is too short for it; then the width shrinks to keep 1.5 to 1.
// At 160 wide and its own heightForWidth, min(160, 107 × 1.5 = 160.5) gives 160 by 106.7.
QRectF WallTile::pictureRect() const {
    // Fitted at 1.5 to 1 into what is left above the title.
    const double w = std::min<double>(width(), (height() - titleGap - titleHeight()) * aspect);
    return {0, 0, w, w / aspect};
}

void WallTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pressed tile dims as a whole to 85 %.
    if (isDown()) p.setOpacity(0.85);
    const QRectF area = pictureRect();
    QPainterPath shape;
    // Inset by half a pixel, so the outline later stroked along this same path stays inside the
    // widget.
    shape.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // The clip is scoped to the picture and the veil: the badge, the outline and the title are
    // drawn unclipped.
    p.save();
    p.setClipPath(shape);
    paintPicture(p, area);
    if (look_.veiled) paintVeil(p, area);
    p.restore();
    if (look_.selected) {
        // The check badge in the top-right corner.
        const QRectF badge(area.right() - 6 - 22, area.top() + 6, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(K::withOpacity(Qt::black, 0.4));
        p.drawEllipse(badge);
        paintSymbol(p, Symbol::checkmarkCircleFill, badge.adjusted(2, 2, -2, -2), K::gold);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(look_.selected ? QPen(K::gold, 2.5) : QPen(K::stroke, 1));
    p.drawPath(shape);

    const QFont font = titleFont(look_.selected);
    p.setFont(font);
    p.setPen(look_.selected ? K::gold : K::dim);
    // The title row begins titleGap below the picture and spans the full width; a long title ends
    // in an ellipsis.
    const QRectF title(0, area.bottom() + titleGap, width(), titleHeight());
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(text(), Qt::ElideRight, title.width()));
}

void WallTile::paintPicture(QPainter& p, const QRectF& area) const {
    // No thumbnail yet: a faint fill with a 22-pixel photo symbol in the centre.
    if (image_.isNull()) {
        p.fillRect(area, K::withOpacity(Qt::white, 0.06));
        paintSymbol(p, Symbol::photo, QRectF(area.center() - QPointF(11, 11), QSizeF(22, 22)), K::dim);
        return;
    }
    // Filling the tile: the picture is cropped, never letterboxed.
    const QSizeF covered = QSizeF(image_.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
    // Centred, so the overflow is cropped evenly: a 300 × 100 image in a 160 × 107 area scales by
    // 1.07 to 321 × 107 and loses about 80 pixels on each side.
    p.drawImage(QRectF(area.center() - QPointF(covered.width() / 2, covered.height() / 2), covered), image_);
}

void WallTile::paintVeil(QPainter& p, const QRectF& area) const {
    // Darker while downloading, so the bar and the percentage stay readable.
    p.fillRect(area, K::withOpacity(Qt::black, look_.progress ? 0.45 : 0.28));
    const double bottom = area.bottom() - 8;
    if (look_.progress) {
        const QFont font = K::font(10.5, QFont::DemiBold);
        const double textHeight = QFontMetricsF(font).height();
        const QRectF text(area.left(), bottom - textHeight, area.width(), textHeight);
        // The 4-pixel bar sits 4 pixels above the percentage text, 10 pixels in from each side,
        // all 8 pixels above the picture's bottom.
        ProgressBar::paint(p, QRectF(area.left() + 10, text.top() - 4 - 4, area.width() - 20, 4),
                           *look_.progress);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(text, Qt::AlignCenter, percentText(*look_.progress));
        return;
    }
    // The size badge: a download symbol (a retry symbol once it failed) and the size, on a dark capsule.
    const QFont font = K::font(11, QFont::DemiBold);
    const QFontMetricsF m(font);
    const double symbol = m.capHeight() * 1.45;
    // Width is 8 padding, the symbol, a 4 gap, the text and 8 padding; height is the text line
    // plus 6.
    const QSizeF badge(8 + symbol + 4 + m.horizontalAdvance(sizeText_) + 8, m.height() + 6);
    const QRectF capsule(area.center().x() - badge.width() / 2, bottom - badge.height(), badge.width(),
                         badge.height());
    p.setPen(Qt::NoPen);
    p.setBrush(K::withOpacity(Qt::black, 0.55));
    // A radius of half the height gives the capsule round ends.
    p.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    paintSymbol(p, look_.failed ? Symbol::arrowClockwiseCircleFill : Symbol::arrowDownCircleFill,
                QRectF(capsule.left() + 8, capsule.center().y() - symbol / 2, symbol, symbol), Qt::white);
    p.setFont(font);
    p.setPen(Qt::white);
    // The text starts after the same padding, symbol and gap used for the width, so it fits the
    // capsule exactly.
    p.drawText(capsule.adjusted(8 + symbol + 4, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, sizeText_);
}

} // namespace flurrin
