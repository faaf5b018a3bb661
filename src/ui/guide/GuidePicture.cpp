/*
 * Paints each guide page's picture with QPainter: paintPicture picks one scene by page number and
 * centres it in the area. Each scene is built from small helpers: rounded fills and strokes,
 * shadows, drifts, mock-ups of a window and a panel, key caps and artwork. GuidePicture draws the
 * chosen scene once into an image at the screen's pixel ratio and repaints from it until the page,
 * the size or the ratio changes. driftPath and trianglePath are outside the anonymous namespace
 * and are used here for the drifts and the snowman's nose.
 */
#include "ui/guide/GuidePicture.h"

#include "foundation/Lang.h"
#include "shell/AppIcon.h"
#include "sprite/SoftShadow.h"
#include "ui/kit/Art.h"
#include "ui/kit/K.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/Symbol.h"

#include <QFontMetricsF>
#include <QPainter>
#include <array>

namespace flurrin::guide {

namespace {

// The platform's system colours in their dark appearance: the panel's launchers.
const std::array<QColor, 6> launcherColours{
    QColor(10, 132, 255), QColor(48, 209, 88),  QColor(255, 159, 10),
    QColor(255, 55, 95),  QColor(191, 90, 242), QColor(255, 69, 58),
};
const QColor orange(255, 159, 10);

QRectF centredAt(QPointF centre, QSizeF size) {
    return {centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()};
}

// A picture scaled to `width`, keeping its aspect ratio.
QSizeF fittedToWidth(const QImage& image, double width) {
    // A null image gives an empty size, which keeps its zero width out of the division; a 300 by
    // 200 picture fitted to 150 gives 150 by 100.
    if (image.isNull()) return {};
    return {width, width * image.height() / image.width()};
}

void drawImage(QPainter& p, const QRectF& box, const QImage& image) {
    // Save and restore keep the smooth-scaling hint from reaching whatever is drawn next.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(box, image);
    p.restore();
}

// A glow or a shadow of `radius` points around what `draw` paints.
void withShadow(QPainter& p, const QColor& colour, double radius, QPointF offset,
                const std::function<void(QPainter&)>& draw) {
    // The shadow's blur and offset are in device pixels, its y pointing up.
    const double scale = p.device()->devicePixelRatioF();
    // Points become device pixels and y is flipped: at ratio 2 an offset of (0, 1) becomes (0, -2)
    // and a radius of 1 becomes 2.
    drawWithShadow(p, SoftShadow{QPointF(offset.x(), -offset.y()) * scale, radius * scale, colour}, draw);
}

void fillRounded(QPainter& p, const QRectF& r, double radius, const QColor& fill) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, fill);
}

void strokeRounded(QPainter& p, const QRectF& r, double radius, const QColor& stroke) {
    QPainterPath path;
    // Inset by half of the 1-point pen so the stroke lies inside r.
    path.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.strokePath(path, QPen(stroke, 1));
}

void drawText(QPainter& p, const QRectF& box, const QString& text, const QFont& font, const QColor& colour,
              Qt::Alignment align = Qt::AlignCenter) {
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, align, text);
}

// The drift lying on a mock-up's top edge, `rise` points above it.
void drift(QPainter& p, const QRectF& under, QSizeF size, double rise, bool shadow) {
    // The drift is centred on the mock-up with its top `rise` points above the edge; a drift
    // taller than the rise reaches below the edge (14 - 11 = 3 points on the window), so no gap
    // shows between them.
    const QRectF box(under.center().x() - size.width() / 2, under.top() - rise, size.width(), size.height());
    const auto draw = [&](QPainter& q) { q.fillPath(driftPath(box), Qt::white); };
    if (shadow)
        withShadow(p, K::withOpacity(Qt::black, 0.25), 1, {0, 1}, draw);
    else
        draw(p);
}

void welcomePicture(QPainter& p, QPointF c) {
    constexpr double icon = 104;
    const QFont name = K::serif(30, QFont::Bold);
    const double nameHeight = QFontMetricsF(name).height();
    // The icon, a 10-point gap and the name are centred as one block on c.
    const double top = c.y() - (icon + 10 + nameHeight) / 2;
    const QRectF iconBox(c.x() - icon / 2, top, icon, icon);
    const double scale = p.device()->devicePixelRatioF();
    // The icon is asked for in device pixels so it stays sharp on high-density screens.
    const QPixmap art = appIcon(static_cast<int>(icon * scale));
    withShadow(p, K::withOpacity(K::ice, 0.45), 24, {},
               [&](QPainter& q) { q.drawPixmap(iconBox, art, art.rect()); });
    drawText(p, QRectF(c.x() - 200, top + icon + 10, 400, nameHeight), QStringLiteral("Flurrin"), name,
             Qt::white);
}

// A window with its title-bar buttons (minimise, maximise, close at the right, as most Linux desktops
// draw them) and lines of content.
void windowMockUp(QPainter& p, const QRectF& r) {
    fillRounded(p, r, 10, QColor::fromRgbF(0.16f, 0.18f, 0.24f));
    strokeRounded(p, r, 10, K::withOpacity(Qt::white, 0.15));
    const QPointF inner = r.topLeft() + QPointF(12, 12);
    p.setPen(QPen(K::withOpacity(Qt::white, 0.55), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The close cross sits 20 points in from the right; the maximise square is 15 to its left and
    // the minimise bar 30 to its left, along the cross's bottom.
    const QRectF close(r.right() - 20, inner.y(), 7, 7);
    p.drawLine(close.topLeft(), close.bottomRight());
    p.drawLine(close.topRight(), close.bottomLeft());
    p.drawRect(close.translated(-15, 0));
    p.drawLine(QPointF(close.left() - 30, close.bottom()), QPointF(close.right() - 30, close.bottom()));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        fillRounded(p, QRectF(inner.x(), inner.y() + 15 + 13 * i, 170 - 40 * i, 6), 2,
                    K::withOpacity(Qt::white, 0.12));
}

// The desktop's panel along the bottom of the screen: the applications menu, launchers and a clock.
void panelMockUp(QPainter& p, const QRectF& r) {
    fillRounded(p, r, 5, K::withOpacity(Qt::white, 0.18));
    strokeRounded(p, r, 5, K::withOpacity(Qt::white, 0.3));
    const double mid = r.center().y();
    paintSymbol(p, Symbol::squareGrid2x2, centredAt({r.left() + 16, mid}, {14, 14}),
                K::withOpacity(Qt::white, 0.85));
    // Six launchers 24 points apart end 32 + 5 × 24 + 18 = 170 points in, clear of the clock that
    // starts 50 points from the right of the 250-point panel.
    double x = r.left() + 32;
    for (const QColor& colour : launcherColours) {
        QColor c = colour;
        c.setAlphaF(0.85f);
        fillRounded(p, QRectF(x, mid - 9, 18, 18), 4, c);
        x += 24;
    }
    drawText(p, QRectF(r.right() - 50, r.top(), 42, r.height()), QStringLiteral("12:00"),
             K::font(10, QFont::Medium), K::withOpacity(Qt::white, 0.75), Qt::AlignRight | Qt::AlignVCenter);
}

void driftsPicture(QPainter& p, QPointF c) {
    // The window runs from c.y - 75 to c.y + 29 and the panel from c.y + 45 to c.y + 75, so the
    // scene is 150 points tall and centred on c.
    const QRectF window(c.x() - 125, c.y() - 75, 250, 104);
    const QRectF panel(c.x() - 125, window.bottom() + 16, 250, 30);
    windowMockUp(p, window);
    drift(p, window, {236, 14}, 11, true);
    panelMockUp(p, panel);
    drift(p, panel, {236, 9}, 7, false);
}

void ball(QPainter& p, QPointF centre, double size) {
    drawImage(p, centredAt(centre, {size, size}), Art::ball());
}

// A picture standing on `bottom` with the key that makes it under it.
double keyColumnWidth(double picture, const QString& key) {
    // A column is as wide as its picture or its key cap, whichever is wider.
    return std::max(picture, KeyCap::capSize(key).width());
}

void keyColumn(QPainter& p, double left, double width, double bottom, const QImage& image, double size,
               const QString& key) {
    const QSizeF cap = KeyCap::capSize(key);
    const double mid = left + width / 2;
    KeyCap::paint(p, QRectF(mid - cap.width() / 2, bottom - cap.height(), cap.width(), cap.height()), key);
    // The picture sits 8 points above the key cap, centred over it.
    drawImage(p, QRectF(mid - size / 2, bottom - cap.height() - 8 - size, size, size), image);
}

void snowmanPicture(QPainter& p, QPointF c) {
    constexpr double spacing = 46;
    constexpr double body = 74;
    const QString alt = QStringLiteral("Alt");
    const QString ctrl = L(u"Ctrl");
    const double left = keyColumnWidth(58, alt);
    const double right = keyColumnWidth(48, ctrl);
    // The three columns stand on one line; the snowman, 150 points tall, is the highest.
    const double bottom = c.y() + 75;
    double x = c.x() - (left + spacing + body + spacing + right) / 2;
    keyColumn(p, x, left, bottom, Art::lump(), 58, alt);
    x += left + spacing;
    // Each ball overlaps the one below by 10 points; drawn from the bottom up.
    const double mid = x + body / 2;
    // The bottom ball's centre is half its size (37) above the line, so it rests on it.
    ball(p, {mid, bottom - 37}, 74);
    // The middle ball's centre: the bottom ball's top (-74), 10 points of overlap back down, then
    // half of 56 up.
    ball(p, {mid, bottom - 74 + 10 - 28}, 56);
    // The head's centre works out to bottom - 130: the middle ball's top, the 10-point overlap,
    // then half of 40 up.
    const QPointF head(mid, bottom - 74 + 10 - 56 + 10 - 20);
    ball(p, head, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The eyes sit 6.5 points either side of the head's centre and 4 above it.
    for (double side : {-6.5, 6.5})
        p.drawEllipse(centredAt(head + QPointF(side, -4), {4, 4}));
    // trianglePath points right, so the nose runs from 7 points right of the centre to its tip 7
    // points further right.
    p.fillPath(trianglePath(centredAt(head + QPointF(7, 2), {14, 5})), orange);
    x += body + spacing;
    keyColumn(p, x, right, bottom, Art::ball(), 48, ctrl);
}

void surprisesPicture(QPainter& p, QPointF c) {
    // Sparkles trailing behind the sleigh.
    double dotsWidth = 0;
    // The dots' diameters add up to 27 and the eight 4-point gaps to 32, so the trail is 59 points
    // wide and centred 120 points right of c.
    for (int i = 0; i < 9; ++i)
        dotsWidth += i / 3 + 2 + (i > 0 ? 4 : 0);
    double x = c.x() + 120 - dotsWidth / 2;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) {
        const double d = i / 3 + 2; // whole steps: 2, 2, 2, 3, 3, 3, 4, 4, 4
        // Opacity climbs from 0.1 at the first dot to about 0.77 at the ninth.
        p.setBrush(K::withOpacity(K::gold, i / 12.0 + 0.1));
        p.drawEllipse(QRectF(x, c.y() - 30 - d / 2, d, d));
        x += d + 4;
    }
    drawImage(p, centredAt(c + QPointF(-20, -36), fittedToWidth(Art::sleigh(), 150)), Art::sleigh());
    drawImage(p, centredAt(c + QPointF(-170, 66), fittedToWidth(Art::bird(), 46)), Art::bird());
    for (int i = 0; i < 3; ++i) {
        // The stars shrink from 22 to 18 to 14 points, each 46 points further right and 26 higher.
        const double side = 22 - 4 * i;
        drawImage(p, centredAt(c + QPointF(110 + 46 * i, 30 - 26 * i), {side, side}), Art::star());
    }
}

void gearPicture(QPainter& p, QPointF c) {
    withShadow(p, K::withOpacity(K::gold, 0.35), 22, {}, [&](QPainter& q) {
        paintSymbol(q, Symbol::gearshapeFill, centredAt(c, {84, 84}), K::gold);
    });
}

void controlsPicture(QPainter& p, QPointF c) {
    // The panel's right end: the applications menu, network, battery, Flurrin's snowflake and the clock.
    const QFont clockFont = K::font(12, QFont::Medium);
    const QString clock = QStringLiteral("12:00");
    const double clockWidth = QFontMetricsF(clockFont).horizontalAdvance(clock);
    const std::array<double, 4> widths{15, 15, 18, 30};
    // Four 16-point gaps separate the five items: three symbols, the 30-point badge and the clock.
    double row = clockWidth + 4 * 16;
    for (double w : widths)
        row += w;
    // 18 points of padding at each end; the height is the 30-point badge plus 12.
    const QSizeF capsule(row + 36, 30 + 12);
    const QString ctrl = L(u"Ctrl");
    const QStringList keys{ctrl, QStringLiteral("Alt"), QStringLiteral("S")};
    const double capHeight = KeyCap::capSize(ctrl).height();
    // The capsule, a 22-point gap and the row of key caps are centred as one block on c.
    const double top = c.y() - (capsule.height() + 22 + capHeight) / 2;

    const QRectF bar(c.x() - capsule.width() / 2, top, capsule.width(), capsule.height());
    fillRounded(p, bar, bar.height() / 2, K::withOpacity(Qt::black, 0.35));
    const double mid = bar.center().y();
    double x = bar.left() + 18;
    const auto symbol = [&](Symbol s, double width, double side, double opacity) {
        paintSymbol(p, s, centredAt({x + width / 2, mid}, {side, side}), K::withOpacity(Qt::white, opacity));
        // Each item moves x by its width plus the 16-point gap that row counted.
        x += width + 16;
    };
    symbol(Symbol::squareGrid2x2, widths[0], 14, 1);
    symbol(Symbol::wifi, widths[1], 15, 0.7);
    symbol(Symbol::battery75, widths[2], 18, 0.7);
    const QRectF badge = centredAt({x + 15, mid}, {30, 30});
    p.setPen(Qt::NoPen);
    p.setBrush(K::withOpacity(K::gold, 0.25));
    p.drawEllipse(badge);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(K::gold, 1.5));
    p.drawEllipse(badge.adjusted(0.75, 0.75, -0.75, -0.75));
    paintSymbol(p, Symbol::snowflake, centredAt(badge.center(), {16, 16}), Qt::white);
    // The badge takes the 30 points of widths[3], plus its gap.
    x += 30 + 16;
    drawText(p, QRectF(x, bar.top(), clockWidth + 2, bar.height()), clock, clockFont,
             K::withOpacity(Qt::white, 0.8), Qt::AlignLeft | Qt::AlignVCenter);

    // The pause keys and their word.
    const QFont wordFont = K::font(13, QFont::Medium);
    const QString word = L(u"пауза");
    // The width covers each cap and its 5-point gap, then 6 points before the word, so the caps
    // and the word are centred together.
    double keysWidth = 6 + QFontMetricsF(wordFont).horizontalAdvance(word);
    for (const QString& k : keys)
        keysWidth += KeyCap::capSize(k).width() + 5;
    x = c.x() - keysWidth / 2;
    const double capsTop = bar.bottom() + 22;
    for (const QString& k : keys) {
        const QSizeF cap = KeyCap::capSize(k);
        KeyCap::paint(p, QRectF(x, capsTop, cap.width(), cap.height()), k);
        x += cap.width() + 5;
    }
    drawText(p, QRectF(x + 6, capsTop, keysWidth, capHeight), word, wordFont, K::withOpacity(Qt::white, 0.85),
             Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace

// A closed shape from the bottom-left to the bottom-right corner over three bumps; the last
// control point lies at -0.1 of the height, so the crest may rise a little above r's top.
QPainterPath driftPath(const QRectF& r) {
    const double w = r.width();
    const double h = r.height();
    const auto at = [&](double x, double y) { return QPointF(r.left() + x, r.top() + y); };
    QPainterPath path(r.bottomLeft());
    path.cubicTo(at(0.06 * w, 0), at(0.2 * w, 0.4 * h), at(0.35 * w, 0.25 * h));
    path.cubicTo(at(0.5 * w, 0.05 * h), at(0.58 * w, 0.45 * h), at(0.7 * w, 0.15 * h));
    path.cubicTo(at(0.86 * w, -0.1 * h), at(w - 0.03 * w, 0.4 * h), r.bottomRight());
    path.closeSubpath();
    return path;
}

QPainterPath trianglePath(const QRectF& r) {
    QPainterPath path(r.topLeft());
    path.lineTo(r.right(), r.center().y());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
}

void paintPicture(QPainter& p, int page, const QRectF& area) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = area.center();
    // Page numbers follow the order of guide::pages(); every number not matched below, negative
    // ones included, draws the controls picture.
    switch (page) {
    case 0:
        welcomePicture(p, c);
        break;
    case 1:
        driftsPicture(p, c);
        break;
    case 2:
        snowmanPicture(p, c);
        break;
    case 3:
        surprisesPicture(p, c);
        break;
    case 4:
        gearPicture(p, c);
        break;
    default:
        controlsPicture(p, c);
        break;
    }
    p.restore();
}

} // namespace flurrin::guide

namespace flurrin {

GuidePicture::GuidePicture(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GuidePicture::setPage(int page) {
    page_ = page;
    // Dropping the cache makes the next paint redraw even when the size has not changed.
    cache_ = QImage();
    update();
}

void GuidePicture::paintEvent(QPaintEvent*) {
    const double scale = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * scale).toSize();
    // Example: a 720 by 190 widget at ratio 2 gets a 1440 by 380 image, rebuilt only when that
    // size or ratio changes or setPage has cleared it.
    if (cache_.size() != pixels || cache_.devicePixelRatioF() != scale) {
        cache_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        cache_.setDevicePixelRatio(scale);
        // Starting transparent lets the header's sky and snow show around the drawing.
        cache_.fill(Qt::transparent);
        QPainter p(&cache_);
        // The scene is laid out in logical points; the image's pixel ratio scales it to device
        // pixels.
        guide::paintPicture(p, page_, QRectF(QPointF(), QSizeF(size())));
    }
    QPainter(this).drawImage(QPointF(), cache_);
}

} // namespace flurrin
