/*
 * Builds each icon as one QPainterPath on a 24-unit square, by stroking lines and arcs into
 * outlines and then joining or cutting them with boolean path operations. shape() assembles a
 * symbol from the small builders. cachedShape() keeps each result for the rest of the process, and
 * paintSymbol() scales the cached path into a box and fills it, so one outline serves every size.
 * SymbolView is a fixed-size widget that repaints through paintSymbol() whenever its symbol or
 * colour changes.
 */
#include "ui/kit/Symbol.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace flurrin {

namespace {

// Every symbol is drawn on a 24-unit square, y down, and ends as one path to fill.
constexpr double unit = 24;

// Turns a line into the area it covers at `width`, with round ends and corners. simplified()
// merges the stroke's pieces into one outline, ready to be united with or subtracted from other
// shapes.
QPainterPath stroked(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath line(QPointF a, QPointF b) {
    QPainterPath p(a);
    p.lineTo(b);
    return p;
}

// The first point starts the path and each later one is joined by a straight line; an empty list
// gives an empty path.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath p;
    bool first = true;
    for (QPointF point : points) {
        if (first)
            p.moveTo(point);
        else
            p.lineTo(point);
        first = false;
    }
    if (closed) p.closeSubpath();
    return p;
}

QPainterPath roundedRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

QPainterPath circle(QPointF c, double r) {
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

// A filled polygon with rounded corners.
QPainterPath softPolygon(std::initializer_list<QPointF> points, double rounding) {
    const QPainterPath outline = polyline(points, true);
    // Uniting the outline with its stroke grows the polygon by rounding / 2 on every side and
    // rounds each corner with that radius, so the shape ends up a little larger than its points.
    return outline.united(stroked(outline, rounding));
}

// A four-pointed star of `radius` around `c`, its sides pinched toward the centre.
QPainterPath sparklePath(QPointF c, double radius) {
    // Controls at a tenth of the radius pull each side close to the centre: for radius 10.5 they
    // sit 1.05 units out on each axis.
    const double pinch = radius * 0.1;
    QPainterPath p(c + QPointF(0, -radius));
    p.quadTo(c + QPointF(pinch, -pinch), c + QPointF(radius, 0));
    p.quadTo(c + QPointF(pinch, pinch), c + QPointF(0, radius));
    p.quadTo(c + QPointF(-pinch, pinch), c + QPointF(-radius, 0));
    p.quadTo(c + QPointF(-pinch, -pinch), c + QPointF(0, -radius));
    p.closeSubpath();
    return p;
}

QPainterPath downArrow() {
    QPainterPath p = line({12, 7}, {12, 16.5});
    p.addPath(polyline({{7.8, 12.3}, {12, 16.5}, {16.2, 12.3}}));
    return p;
}

// A gear wheel of eight teeth, filled.
QPainterPath gearBody() {
    // Eight teeth, each 3.8 wide, reach from radius 5.6 out to 10.6, one every 45°, so they
    // overlap the 7.6 disc and unite with it into one wheel.
    QPainterPath body = circle({12, 12}, 7.6);
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(12, 12);
        t.rotate(i * 45.0);
        body = body.united(t.map(roundedRect(-1.9, -10.6, 3.8, 5, 1.2)));
    }
    return body.simplified();
}

QPainterPath gear() {
    // The wheel's outline and a hub ring, both stroked at 1.8, so this gear is line art, whereas
    // gearshapeFill uses the solid body.
    QPainterPath p = stroked(gearBody(), 1.8);
    p = p.united(stroked(circle({12, 12}, 3.2), 1.8));
    return p;
}

// The outline of a hand pointing straight up, its fingertip near (12, 1.5).
QPainterPath handUp() {
    // Finger, palm and thumb as three rounded rectangles united into one outline.
    QPainterPath h = roundedRect(10, 1.5, 4.2, 12, 2.1);
    h = h.united(roundedRect(8, 9.5, 11, 12.5, 3.6));
    h = h.united(roundedRect(4.6, 11, 5.5, 3.8, 1.9));
    return h.simplified();
}

// `path` turned by `degrees` around (cx, cy) and moved by (dx, dy).
QPainterPath turned(const QPainterPath& path, double degrees, QPointF centre, QPointF shift = {}) {
    // The steps apply last to first: the centre moves to the origin, the path rotates (positive
    // degrees turn clockwise, y being down), and it then moves back plus `shift`.
    QTransform t;
    t.translate(centre.x() + shift.x(), centre.y() + shift.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    return t.map(path);
}

QPainterPath hand() {
    // The upright hand turned to point up and to the left.
    return stroked(turned(handUp(), -32, {12, 12.5}, {0, -0.5}), 1.6);
}

// A battery lying on its side, charged to `level` (0 ... 1).
QPainterPath battery(double level) {
    QPainterPath p = stroked(roundedRect(1.8, 7, 18, 10, 2.6), 1.7);
    p = p.united(roundedRect(20.6, 10, 2.2, 4, 0.9));
    // The charge bar starts at 4.2 and is 0.3 units wide at 0, 3.6 at 0.25 and 10.2 at 0.75,
    // staying inside the 1.7-unit outline.
    p = p.united(roundedRect(4.2, 9.4, 13.2 * level + 0.3, 5.2, 0.9));
    return p;
}

// A mouse pointer with its tip at (8, 7).
QPainterPath pointerArrow() {
    // A rounding of 1 grows the outline by half a unit, so the tip sits just beyond (8, 7).
    return softPolygon({{8, 7}, {8, 20.4}, {11.3, 17.3}, {13.6, 22}, {15.8, 21}, {13.5, 16.4}, {18, 16.2}},
                       1);
}

QPainterPath questionMark() {
    QPainterPath p(QPointF(9, 9.6));
    // A 240° clockwise arc from the left of a radius-3 circle around (12, 9.6), over the top to
    // about (13.5, 12.2), then down into the short stem; the dot sits below it.
    p.arcTo(QRectF(9, 6.6, 6, 6), 180, -240);
    p.lineTo(12, 13.4);
    p.lineTo(12, 14.3);
    QPainterPath mark = stroked(p, 2);
    mark = mark.united(circle({12, 17.4}, 1.25));
    return mark;
}

QPainterPath snowflakePath() {
    QPainterPath arms;
    for (int i = 0; i < 6; ++i) {
        // Six arms 60° apart, the first pointing straight up (-90° with y down); each arm gets two
        // 3.2-unit branches at ±45° from its point 6.2 out.
        const double a = i * std::numbers::pi / 3 - std::numbers::pi / 2;
        const QPointF dir(std::cos(a), std::sin(a));
        const QPointF c(12, 12);
        arms.addPath(line(c, c + dir * 10));
        const QPointF fork = c + dir * 6.2;
        for (double side : {-1.0, 1.0}) {
            const double b = a + side * std::numbers::pi / 4;
            arms.addPath(line(fork, fork + QPointF(std::cos(b), std::sin(b)) * 3.2));
        }
    }
    return stroked(arms, 1.8);
}

QPainterPath shape(Symbol symbol) {
    switch (symbol) {
    case Symbol::arrowClockwiseCircleFill: {
        // A ring travelling clockwise from the upper right round to the top, the head at its end.
        constexpr double r = 5.4;
        const double end = 100 * std::numbers::pi / 180;
        // 0.7 rad is about 40.1°, so the path starts at the point where the 40° arc begins.
        QPainterPath arc(QPointF(12 + r * std::cos(0.7), 12 - r * std::sin(0.7)));
        // A negative sweep runs clockwise: 40° - 300° = -260°, which is the same point as the 100°
        // of `end`.
        arc.arcTo(QRectF(12 - r, 12 - r, 2 * r, 2 * r), 40, -300);
        const QPointF tip(12 + r * std::cos(end), 12 - r * std::sin(end));
        // dir is the clockwise tangent at `end`; the head's tip lies 3.2 ahead of the ring's end,
        // and its base, 6 units wide, lies 0.6 behind it.
        const QPointF dir(std::sin(end), std::cos(end)); // clockwise, y down
        const QPointF across(-dir.y(), dir.x());
        QPainterPath cut = stroked(arc, 2.2);
        cut = cut.united(
            softPolygon({tip + dir * 3.2, tip - dir * 0.6 + across * 3, tip - dir * 0.6 - across * 3}, 0.6));
        // The ring, at radius 5.4 with a 2.2 stroke, and its head are cut out of the radius-11
        // disc.
        return circle({12, 12}, 11).subtracted(cut);
    }
    case Symbol::arrowDownCircle: {
        QPainterPath p = stroked(circle({12, 12}, 9.6), 1.8);
        p = p.united(stroked(downArrow(), 2));
        return p;
    }
    case Symbol::arrowDownCircleFill:
        return circle({12, 12}, 11).subtracted(stroked(downArrow(), 2.2));
    case Symbol::arrowUpLeftAndArrowDownRight: {
        QPainterPath p = stroked(polyline({{4.5, 11}, {4.5, 4.5}, {11, 4.5}}), 2);
        p = p.united(stroked(line({4.8, 4.8}, {10.2, 10.2}), 2));
        p = p.united(stroked(polyline({{19.5, 13}, {19.5, 19.5}, {13, 19.5}}), 2));
        p = p.united(stroked(line({19.2, 19.2}, {13.8, 13.8}), 2));
        return p;
    }
    case Symbol::battery25:
        return battery(0.25);
    case Symbol::battery75:
        return battery(0.75);
    case Symbol::checkmarkCircleFill:
        return circle({12, 12}, 11).subtracted(stroked(polyline({{7, 12.4}, {10.5, 15.9}, {17, 8.6}}), 2.4));
    case Symbol::checkmarkSealFill: {
        // A seal with twelve scallops round its edge.
        QPainterPath seal = circle({12, 12}, 8.4);
        // Scallop centres sit 8.2 from the middle, one every 30°, each with radius 2.6, so the
        // edge reaches out to 10.8.
        for (int i = 0; i < 12; ++i) {
            const double a = i * std::numbers::pi / 6;
            seal = seal.united(circle({12 + 8.2 * std::cos(a), 12 + 8.2 * std::sin(a)}, 2.6));
        }
        // The scalloped edge is simplified into one outline before the check is cut out of it.
        return seal.simplified().subtracted(stroked(polyline({{7.4, 12.4}, {10.6, 15.5}, {16.6, 8.9}}), 2.3));
    }
    case Symbol::chevronDown:
        return stroked(polyline({{5, 9}, {12, 16}, {19, 9}}), 2.4);
    case Symbol::circle:
        return stroked(circle({12, 12}, 9.6), 1.8);
    case Symbol::cloudSnow: {
        QPainterPath cloud = circle({8.2, 10.4}, 3.9);
        cloud = cloud.united(circle({13, 7.8}, 5));
        cloud = cloud.united(circle({17.4, 10.8}, 3.5));
        cloud = cloud.united(roundedRect(4.3, 10, 16.6, 4.3, 2));
        QPainterPath p = stroked(cloud.simplified(), 1.7);
        // The three flakes are solid dots below the cloud's outline.
        for (QPointF flake : {QPointF(8, 18.4), QPointF(12, 21), QPointF(16, 18.4)})
            p = p.united(circle(flake, 1.35));
        return p;
    }
    case Symbol::cursorarrowClick2: {
        // A pointer and the marks of a click round its tip.
        QPainterPath p = pointerArrow();
        p = p.united(stroked(line({8, 3.6}, {8, 1.4}), 1.6));
        p = p.united(stroked(line({4.6, 7}, {2.4, 7}), 1.6));
        p = p.united(stroked(line({5.6, 4.6}, {4, 3}), 1.6));
        p = p.united(stroked(line({10.4, 4.6}, {12, 3}), 1.6));
        return p;
    }
    case Symbol::envelope: {
        QPainterPath p = stroked(roundedRect(2.5, 5, 19, 14, 2.4), 1.8);
        p = p.united(stroked(polyline({{3.2, 6.4}, {12, 13.4}, {20.8, 6.4}}), 1.8));
        return p;
    }
    case Symbol::exclamationmarkTriangleFill: {
        QPainterPath mark = stroked(line({12, 9}, {12, 14}), 2.4);
        mark = mark.united(circle({12, 17.6}, 1.4));
        return softPolygon({{12, 3.2}, {22, 20.4}, {2, 20.4}}, 3).subtracted(mark);
    }
    case Symbol::faceSmiling: {
        QPainterPath p = stroked(circle({12, 12}, 9.6), 1.8);
        p = p.united(circle({9, 10}, 1.35));
        p = p.united(circle({15, 10}, 1.35));
        QPainterPath smile(QPointF(8, 14));
        smile.quadTo({12, 18}, {16, 14});
        return p.united(stroked(smile, 1.7));
    }
    case Symbol::gearshape:
        return gear();
    case Symbol::gearshapeFill:
        return gearBody().subtracted(circle({12, 12}, 3.2));
    case Symbol::globe: {
        QPainterPath p = stroked(circle({12, 12}, 9.6), 1.6);
        QPainterPath meridian;
        meridian.addEllipse(QPointF(12, 12), 4.2, 9.6);
        p = p.united(stroked(meridian, 1.4));
        p = p.united(stroked(line({2.6, 12}, {21.4, 12}), 1.4));
        p = p.united(stroked(line({4.4, 7.4}, {19.6, 7.4}), 1.3));
        p = p.united(stroked(line({4.4, 16.6}, {19.6, 16.6}), 1.3));
        return p;
    }
    case Symbol::handDraw: {
        // A hand that has just swept a line across.
        QPainterPath trail(QPointF(1.8, 19.5));
        trail.cubicTo({4.5, 14}, {7, 23}, {10, 18});
        QPainterPath p = stroked(trail, 1.6);
        QTransform small;
        small.translate(8.4, 1.2);
        small.scale(0.66, 0.66);
        // Scaled to 0.66 and moved, the fingertip lands near (16.3, 2.2); the small hand is then
        // tilted 18° clockwise about (16, 9).
        return p.united(stroked(turned(small.map(handUp()), 18, {16, 9}), 1.4));
    }
    case Symbol::handPointUpLeft:
        return hand();
    case Symbol::handTap: {
        // The upright hand, lowered, under the rings of its tap.
        QPainterPath p = stroked(handUp().translated(0, 1), 1.6);
        QPainterPath ring(QPointF(7.7, 6.6));
        // An arc on centre (12, 5) with radius 4.6, from 200° clockwise through 220° over the top
        // to -20°, round the raised fingertip.
        ring.arcTo(QRectF(7.4, 0.4, 9.2, 9.2), 200, -220);
        return p.united(stroked(ring, 1.4));
    }
    case Symbol::lightbulbFill: {
        QPainterPath bulb = circle({12, 9.4}, 6.6);
        bulb = bulb.united(softPolygon({{7.6, 13}, {16.4, 13}, {15, 17}, {9, 17}}, 1));
        bulb = bulb.united(roundedRect(8.8, 18.3, 6.4, 1.9, 0.95));
        bulb = bulb.united(roundedRect(9.8, 21, 4.4, 1.7, 0.85));
        return bulb;
    }
    case Symbol::macwindow: {
        QPainterPath p = stroked(roundedRect(2, 4, 20, 16, 2.6), 1.8);
        p = p.united(stroked(line({2.5, 8.6}, {21.5, 8.6}), 1.5));
        for (double x : {5.2, 7.8, 10.4})
            p = p.united(circle({x, 6.3}, 0.95));
        return p;
    }
    case Symbol::pauseFill: {
        QPainterPath p = roundedRect(5.8, 4, 4.4, 16, 1.5);
        p = p.united(roundedRect(13.8, 4, 4.4, 16, 1.5));
        return p;
    }
    case Symbol::photo: {
        QPainterPath p = stroked(roundedRect(2, 4, 20, 16, 2.6), 1.8);
        p = p.united(softPolygon({{4.6, 17.4}, {9.4, 11}, {12.8, 15}, {15.4, 12.4}, {19.4, 17.4}}, 0.8));
        p = p.united(circle({16, 8.4}, 1.8));
        return p;
    }
    case Symbol::playRectangleFill:
        return roundedRect(1.5, 4, 21, 16, 3.6).subtracted(softPolygon({{9.6, 8}, {16, 12}, {9.6, 16}}, 1.2));
    case Symbol::questionmarkCircle: {
        QPainterPath p = stroked(circle({12, 12}, 9.6), 1.8);
        p = p.united(questionMark());
        return p;
    }
    case Symbol::sliderHorizontal3: {
        QPainterPath p;
        // The pairs are (rail y, knob x): rails at 6, 12 and 18, with knobs at 15.5, 8.5 and 13.5.
        const std::array<std::pair<double, double>, 3> knobs{{{6, 15.5}, {12, 8.5}, {18, 13.5}}};
        for (const auto& [y, x] : knobs) {
            p = p.united(stroked(line({3, y}, {21, y}), 1.6));
            p = p.united(circle({x, y}, 2.6));
        }
        return p;
    }
    case Symbol::snowflake:
        return snowflakePath();
    case Symbol::sparkle:
        return sparklePath({12, 12}, 10.5);
    case Symbol::sparkles: {
        QPainterPath p = sparklePath({9.8, 13.4}, 8.6);
        p = p.united(sparklePath({18.6, 5.2}, 3.8));
        p = p.united(sparklePath({19.2, 18.4}, 2.8));
        return p;
    }
    case Symbol::sparklesTv: {
        QPainterPath p = stroked(roundedRect(2, 4.5, 20, 14, 2.6), 1.8);
        p = p.united(stroked(line({8, 21.4}, {16, 21.4}), 1.8));
        p = p.united(sparklePath({12, 11.5}, 4.4));
        return p;
    }
    case Symbol::squareGrid2x2: {
        QPainterPath p;
        for (double y : {3.0, 13.0})
            for (double x : {3.0, 13.0})
                p = p.united(stroked(roundedRect(x, y, 8, 8, 2), 1.7));
        return p;
    }
    case Symbol::trash: {
        QPainterPath p = stroked(line({4, 6}, {20, 6}), 1.8);
        p = p.united(stroked(polyline({{9.4, 6}, {9.4, 3.4}, {14.6, 3.4}, {14.6, 6}}), 1.6));
        p = p.united(stroked(polyline({{6, 6}, {7.3, 21}, {16.7, 21}, {18, 6}}), 1.8));
        p = p.united(stroked(line({10, 9.6}, {10, 17.4}), 1.5));
        p = p.united(stroked(line({14, 9.6}, {14, 17.4}), 1.5));
        return p;
    }
    case Symbol::videoFill: {
        QPainterPath p = roundedRect(1.5, 6, 14.5, 12, 2.6);
        p = p.united(softPolygon({{17.2, 10.6}, {22.2, 7.4}, {22.2, 16.6}, {17.2, 13.4}}, 1));
        return p;
    }
    case Symbol::wifi: {
        // Three arcs over a dot, opening upward.
        const QPointF c(12, 19);
        QPainterPath p = circle(c, 1.7);
        for (double r : {5.0, 9.4, 13.8}) {
            QPainterPath arc(
                c + QPointF(r * std::cos(std::numbers::pi / 4), -r * std::sin(std::numbers::pi / 4)));
            // Each arc runs anticlockwise from 45° to 135°, the upper quarter about (12, 19); the
            // largest, radius 13.8, tops out at y 5.2.
            arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45, 90);
            p = p.united(stroked(arc, 2));
        }
        return p;
    }
    case Symbol::xmark: {
        QPainterPath p = stroked(line({6, 6}, {18, 18}), 2.4);
        p = p.united(stroked(line({18, 6}, {6, 18}), 2.4));
        return p;
    }
    }
    // Reached only for a value outside the listed enumerators, and it draws nothing.
    return {};
}

// Each symbol's path, made on first use: the boolean operations that build them are slow.
const QPainterPath& cachedShape(Symbol symbol) {
    // Sized from xmark, the last enumerator: a symbol added after it would make at() throw
    // std::out_of_range, so the bound has to follow the enum. Being static, the returned
    // references stay valid for the whole process.
    static std::array<std::optional<QPainterPath>, static_cast<std::size_t>(Symbol::xmark) + 1> shapes;
    std::optional<QPainterPath>& cached = shapes.at(static_cast<std::size_t>(symbol));
    if (!cached) cached = shape(symbol);
    return *cached;
}

} // namespace

void paintSymbol(QPainter& p, Symbol symbol, const QRectF& box, const QColor& color) {
    // The icon fills the largest centred square: a 40x20 box gives side 20, an origin 10 units
    // left of and above the centre, and a scale of 20 / 24 ≈ 0.83.
    const double side = std::min(box.width(), box.height());
    // An empty box draws nothing and never builds the path.
    if (side <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Translated first, so the shift is in box units and only the path's 24-unit coordinates are
    // scaled.
    p.translate(box.center() - QPointF(side / 2, side / 2));
    p.scale(side / unit, side / unit);
    p.fillPath(cachedShape(symbol), color);
    p.restore();
}

SymbolView::SymbolView(Symbol symbol, double size, const QColor& color, QWidget* parent)
    : QWidget(parent)
    , symbol_(symbol)
    , color_(color) {
    // Rounded up so the icon is never clipped: a size of 13.5 gives a 14x14 widget.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(Symbol symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    update();
}

void SymbolView::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintSymbol(p, symbol_, rect(), color_);
}

} // namespace flurrin
