#include "scene/santa/SantaArt.h"

#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <initializer_list>
#include <tuple>

namespace flurrin::SantaArt {

using art::rgba;

namespace {

constexpr double pixelsPerPoint = 3;

TexturePtr paint(QSizeF size, const std::function<void(QPainter&)>& draw) {
    ArtCanvas canvas(size, pixelsPerPoint);
    draw(canvas.painter());
    return canvas.texture(false);
}

QPen roundPen(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void fillEllipse(QPainter& p, double x, double y, double w, double h, const QColor& color) {
    p.fillPath(art::ellipse(QRectF(x, y, w, h)), color);
}

void fillRect(QPainter& p, double x, double y, double w, double h, const QColor& color) {
    p.fillRect(QRectF(x, y, w, h), color);
}

void strokeLine(QPainter& p, QPointF a, QPointF b, const QColor& color, double width) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    p.strokePath(path, roundPen(color, width));
}

// Fills drawn by `draw` get a soft shadow (offset and blur in pixels, as the shadow helper takes them).
void withShadow(QPainter& p, QPointF offset, double blur, const std::function<void(QPainter&)>& draw) {
    drawWithShadow(p, {offset, blur, palette().outline}, draw);
}

using Leg = std::array<QPointF, 3>;

// The four legs of one gallop frame: far back, far front, near back, near front.
struct Pose {
    Leg farBack, farFront, nearBack, nearFront;
};

constexpr Pose stretchedPose{{{{23, 22}, {13, 13}, {8, 9}}},
                             {{{44, 22}, {52, 14}, {58, 11}}},
                             {{{21, 22}, {11, 15}, {4, 12}}},
                             {{{47, 22}, {55, 16}, {61, 15}}}};
constexpr Pose gatheredPose{{{{23, 22}, {26, 13}, {20, 9}}},
                            {{{44, 22}, {40, 13}, {46, 9}}},
                            {{{21, 22}, {23, 12}, {16, 8}}},
                            {{{47, 22}, {43, 12}, {49, 7}}}};

// One leg through its points, with a hoof on the last point.
void leg(QPainter& p, const Leg& points, bool dark) {
    const Palette& c = palette();
    QPainterPath path;
    path.moveTo(points[0]);
    path.lineTo(points[1]);
    path.lineTo(points[2]);
    p.strokePath(path, roundPen(dark ? c.furDark : c.fur, 3.6));
    fillEllipse(p, points[2].x() - 2.4, points[2].y() - 2.2, 4.8, 4, c.hoof);
}

void antler(QPainter& p, QPointF base, QPointF c1, QPointF c2, QPointF tip,
            std::initializer_list<std::pair<QPointF, QPointF>> tines) {
    QPainterPath path;
    path.moveTo(base);
    path.cubicTo(c1, c2, tip);
    for (const auto& [from, to] : tines) {
        path.moveTo(from);
        path.lineTo(to);
    }
    p.strokePath(path, roundPen(palette().antler, 1.9));
}

TexturePtr reindeerFrame(bool stretched) {
    const Pose& pose = stretched ? stretchedPose : gatheredPose;
    return paint(reindeerSize, [&pose](QPainter& p) {
        const Palette& c = palette();
        leg(p, pose.farBack, true);
        leg(p, pose.farFront, true);
        fillEllipse(p, 50, 27, 7, 6, c.white);
        withShadow(p, {0, 0}, 1.2, [&](QPainter& lp) { fillEllipse(lp, 15, 19, 39, 17, c.fur); });
        fillEllipse(p, 19, 18.5, 28, 7, c.furLight);

        QPainterPath neck;
        neck.moveTo(17, 31);
        neck.cubicTo(13, 35, 11, 40, 13, 43);
        neck.lineTo(20, 44);
        neck.cubicTo(22, 40, 25, 36, 27, 33);
        neck.closeSubpath();
        p.fillPath(neck, c.fur);

        strokeLine(p, {13.5, 36.5}, {24, 35}, c.red, 2.6);
        fillEllipse(p, 16, 31.2, 4.4, 4.4, c.gold);
        fillEllipse(p, 17.6, 31.4, 1.2, 1.2, c.goldDark);

        antler(p, {13, 48}, {14, 53}, {18, 55}, {20, 57},
               {{{15, 52}, {12, 56}}, {{18, 54}, {17, 57.5}}, {{19, 55}, {23, 57}}});
        antler(p, {16.5, 48}, {17.5, 53}, {21.5, 55}, {23.5, 55.65},
               {{{18.5, 52}, {15.5, 55.4}}, {{21.5, 54}, {20.5, 56.975}}, {{22.5, 55}, {26.5, 56.7}}});

        p.save();
        p.translate(10, 45);
        p.rotate(art::degrees(0.32));
        withShadow(p, {0, 0}, 1, [&](QPainter& lp) { fillEllipse(lp, -8, -4, 15, 9, c.fur); });
        p.restore();

        fillEllipse(p, 2.2, 40.6, 4, 3.4, c.furDark);
        QPainterPath ear;
        ear.moveTo(14, 47);
        ear.lineTo(20, 49);
        ear.lineTo(15, 45);
        ear.closeSubpath();
        p.fillPath(ear, c.fur);
        fillEllipse(p, 9.2, 45.4, 1.8, 1.8, c.hoof);
        fillEllipse(p, 9.7, 46.3, 0.6, 0.6, c.white);

        leg(p, pose.nearBack, false);
        leg(p, pose.nearFront, false);
    });
}

// One cubic segment: two control points and the end.
struct Cubic {
    QPointF c1, c2, to;
};

QPainterPath closedCurve(QPointF start, std::initializer_list<Cubic> segments) {
    QPainterPath path;
    path.moveTo(start);
    for (const Cubic& s : segments)
        path.cubicTo(s.c1, s.c2, s.to);
    path.closeSubpath();
    return path;
}

void drawSanta(QPainter& p) {
    const Palette& c = palette();
    p.fillPath(closedCurve({62, 30}, {{{58, 44}, {62, 58}, {70, 60}},
                                      {{80, 64}, {92, 60}, {90, 50}},
                                      {{90, 42}, {92, 34}, {88, 30}}}),
               rgba(0.62, 0.42, 0.26));
    fillRect(p, 66, 55, 9, 8, rgba(0.15, 0.48, 0.30));
    fillRect(p, 69.5, 55, 2, 8, c.gold);
    fillRect(p, 76, 57, 8, 7, c.red);
    fillRect(p, 79.2, 57, 1.6, 7, c.white);

    QPainterPath coat;
    coat.addRoundedRect(QRectF(38, 30, 24, 26), 9, 9);
    p.fillPath(coat, c.red);
    fillRect(p, 38, 40, 24, 3.4, c.white);
    strokeLine(p, {42, 48}, {31, 42}, c.red, 6);
    fillEllipse(p, 26.5, 39, 6, 6, c.white);
    fillEllipse(p, 25, 39.5, 4.6, 4.6, rgba(0.15, 0.40, 0.25));
    fillRect(p, 38.5, 44.6, 23, 2.6, rgba(0.12, 0.10, 0.10));
    QPainterPath buckle;
    buckle.addRect(QRectF(47.2, 44.2, 4.4, 3.4));
    p.strokePath(buckle, roundPen(c.gold, 1));
    for (int k = 0; k < 7; ++k)
        fillEllipse(p, 38 + 3.4 * k, 39.2, 3.6, 2.4, c.white);

    fillEllipse(p, 41, 55, 12, 11, c.skin);
    fillEllipse(p, 45.6, 57.6, 4.2, 3, rgba(0.97, 0.62, 0.58, 0.55));
    p.fillPath(closedCurve({40, 59}, {{{38, 52}, {42, 46}, {47, 45}},
                                      {{52, 46}, {56, 52}, {54, 59}},
                                      {{50, 56}, {44, 56}, {40, 59}}}),
               c.white);
    for (const auto& [x, y, d] :
         {std::tuple{38.2, 51.6, 4.8}, std::tuple{39.1, 47.9, 5.0}, std::tuple{41.2, 45.0, 4.8},
          std::tuple{44.7, 43.3, 4.6}, std::tuple{48.0, 45.0, 4.8}, std::tuple{50.2, 48.2, 4.8},
          std::tuple{51.3, 51.9, 4.6}})
        fillEllipse(p, x, y, d, d, c.white);
    fillEllipse(p, 41.5, 57.5, 6, 3, c.white);
    fillEllipse(p, 41.2, 60, 3, 2.4, rgba(0.95, 0.55, 0.50));
    fillEllipse(p, 44.6, 60.5, 1.7, 1.8, c.hoof);
    fillEllipse(p, 45, 61.4, 0.6, 0.6, c.white);

    QPainterPath hat;
    hat.moveTo(40, 64);
    hat.cubicTo(44, 74, 52, 75, 58, 70);
    hat.lineTo(55, 64);
    hat.closeSubpath();
    p.fillPath(hat, c.red);
    QPainterPath brim;
    brim.addRoundedRect(QRectF(39, 62.5, 17, 4), 2, 2);
    p.fillPath(brim, c.white);
    for (int k = 0; k < 5; ++k)
        fillEllipse(p, 39 + 3.4 * k, 62, 3.8, 4.6, c.white);
    fillEllipse(p, 55.6, 67, 6.4, 6.4, c.white);
    fillEllipse(p, 58, 67.4, 3.4, 3, c.snowShade);
    QPainterPath seam;
    seam.moveTo(46, 67.2);
    seam.quadTo(51, 71, 55.5, 69.4);
    p.strokePath(seam, roundPen(c.redDark, 0.9));
}

void drawSleigh(QPainter& p) {
    const Palette& c = palette();
    QPainterPath body;
    body.moveTo(92, 46);
    body.cubicTo(94, 30, 90, 20, 80, 18);
    body.lineTo(26, 18);
    body.cubicTo(16, 18, 8, 26, 10, 36);
    body.cubicTo(11, 41, 17, 42, 20, 40);
    body.cubicTo(25, 37, 30, 34, 36, 34);
    body.lineTo(70, 34);
    body.cubicTo(78, 34, 84, 44, 92, 46);
    body.closeSubpath();
    withShadow(p, {0, -0.8}, 1.6, [&](QPainter& lp) { lp.fillPath(body, c.red); });
    p.save();
    art::clipTo(p, body);
    art::fillLinearGradient(p, {50, 40}, {50, 18}, {{0, rgba(1, 0.45, 0.40, 0.55)}, {1, rgba(0.5, 0, 0, 0)}});
    p.restore();
    p.strokePath(body, roundPen(c.gold, 1.8));

    QPainterPath scroll;
    scroll.moveTo(40, 27);
    scroll.cubicTo(48, 33, 62, 21, 70, 27);
    scroll.addEllipse(QRectF(72, 24.5, 5, 5));
    p.strokePath(scroll, roundPen(c.gold, 1.3));

    QPainterPath runners;
    runners.moveTo(86, 8);
    runners.lineTo(14, 8);
    runners.cubicTo(6, 8, 2, 13, 4, 18);
    runners.cubicTo(5, 22, 10, 22, 11, 20);
    runners.moveTo(30, 8);
    runners.lineTo(30, 18);
    runners.moveTo(72, 8);
    runners.lineTo(72, 18);
    p.strokePath(runners, roundPen(c.goldDark, 2.4));

    fillEllipse(p, 84, 43, 10, 4, c.white);
}

TexturePtr gift(const QColor& box, const QColor& ribbon) {
    return paint(giftSize, [&](QPainter& p) {
        withShadow(p, {0, -0.6}, 1.2, [&](QPainter& lp) { fillRect(lp, 2, 1, 18, 15, box); });
        fillRect(p, 2, 13, 18, 3, rgba(1, 1, 1, 0.18));
        fillRect(p, 9.6, 1, 2.8, 15, ribbon);
        fillRect(p, 2, 9, 18, 2.4, ribbon);
        QPainterPath bow;
        bow.addEllipse(QRectF(5, 16, 6, 5));
        bow.addEllipse(QRectF(11, 16, 6, 5));
        p.strokePath(bow, roundPen(ribbon, 2));
    });
}

} // namespace

const Palette& palette() {
    static const Palette colors{
        .fur = rgba(0.56, 0.36, 0.22),
        .furDark = rgba(0.40, 0.25, 0.15),
        .furLight = rgba(0.83, 0.68, 0.50),
        .antler = rgba(0.86, 0.75, 0.58),
        .hoof = rgba(0.20, 0.13, 0.09),
        .red = rgba(0.80, 0.11, 0.13),
        .redDark = rgba(0.58, 0.06, 0.09),
        .gold = rgba(0.98, 0.78, 0.30),
        .goldDark = rgba(0.80, 0.56, 0.14),
        .white = rgba(0.99, 0.99, 1.00),
        .snowShade = rgba(0.84, 0.88, 0.95),
        .skin = rgba(0.99, 0.82, 0.70),
        .outline = rgba(0.16, 0.10, 0.08, 0.55),
    };
    return colors;
}

const std::array<TexturePtr, 2>& reindeer() {
    static const std::array<TexturePtr, 2> frames{reindeerFrame(true), reindeerFrame(false)};
    return frames;
}

const TexturePtr& sleigh() {
    // Santa sits behind the sleigh's body.
    static const TexturePtr t = paint(sleighSize, [](QPainter& p) {
        drawSanta(p);
        drawSleigh(p);
    });
    return t;
}

const std::array<TexturePtr, 3>& gifts() {
    static const std::array<TexturePtr, 3> boxes{
        gift(rgba(0.80, 0.11, 0.13), palette().gold),
        gift(rgba(0.13, 0.45, 0.30), rgba(0.97, 0.90, 0.80)),
        gift(rgba(0.16, 0.32, 0.66), rgba(0.98, 0.83, 0.35)),
    };
    return boxes;
}

const TexturePtr& sparkle() {
    static const TexturePtr t = paint(sparkleSize, [](QPainter& p) {
        art::fillRadialGradient(
            p, {5, 5}, 0, {5, 5}, 5,
            {{0, rgba(1, 0.96, 0.80, 1)}, {0.35, rgba(1, 0.82, 0.35, 0.6)}, {1, rgba(1, 0.75, 0.20, 0)}});
    });
    return t;
}

} // namespace flurrin::SantaArt
