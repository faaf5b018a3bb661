#include "scene/art/Tex.h"

#include "foundation/Random.h"
#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace flurrin::Tex {

using art::rgba;

namespace {

constexpr double pi = std::numbers::pi;

QPainterPath circle(QPointF c, double r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

QImage paint(int w, int h, const std::function<void(QPainter&)>& draw) {
    ArtCanvas canvas(QSizeF(w, h));
    draw(canvas.painter());
    return canvas.finish();
}

TexturePtr paint(int w, int h, bool mipmaps, const std::function<void(QPainter&)>& draw) {
    return Texture::fromImage(paint(w, h, draw), mipmaps);
}

struct Branch {
    double t, l;
};

std::vector<Branch> branchesFor(int kind) {
    switch (kind) {
    case 0:
        return {{0.42, 0.26}, {0.68, 0.18}};
    case 1:
        return {{0.34, 0.16}, {0.56, 0.16}, {0.76, 0.11}};
    default:
        return {{0.5, 0.3}};
    }
}

} // namespace

void drawFlake(QPainter& p, double s) {
    const QPointF low(0.5 * s, 0.455 * s);
    const QColor g0 = rgba(0.25, 0.26, 0.29, 0.36);
    art::fillRadialGradient(p, low, 0, low, 0.45 * s,
                            {{0, g0},
                             {0.6, rgba(0.25, 0.26, 0.29, 0.24)},
                             {0.85, rgba(0.25, 0.26, 0.29, 0.07)},
                             {1, rgba(0.25, 0.26, 0.29, 0)}});
    const QPointF mid(0.5 * s, 0.5 * s);
    art::fillRadialGradient(p, mid, 0, mid, 0.4 * s,
                            {{0, rgba(1, 1, 1, 1)},
                             {0.6, rgba(1, 1, 1, 0.95)},
                             {0.85, rgba(1, 1, 1, 0.5)},
                             {1, rgba(1, 1, 1, 0)}});
}

void drawCrystal(QPainter& p, double s, int kind) {
    const QPointF c(0.5 * s, 0.5 * s);
    const double R = 0.42 * s;
    const auto branches = branchesFor(kind);
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double th = pi / 2 + i * pi / 3;
        const QPointF u(std::cos(th), std::sin(th));
        const QPointF a(0.5 * std::cos(th) - 0.866 * std::sin(th), 0.5 * std::sin(th) + 0.866 * std::cos(th));
        const QPointF b(0.5 * std::cos(th) + 0.866 * std::sin(th), 0.5 * std::sin(th) - 0.866 * std::cos(th));
        path.moveTo(c);
        path.lineTo(c + R * u);
        for (const auto& br : branches) {
            const QPointF base = c + br.t * R * u;
            path.moveTo(base);
            path.lineTo(base + br.l * R * a);
            path.moveTo(base);
            path.lineTo(base + br.l * R * b);
        }
    }
    const QPen core(rgba(1, 1, 1, 1), 0.055 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    drawWithShadow(p, {QPointF(0, 0), 0.06 * s, rgba(1, 1, 1, 0.7)},
                   [&](QPainter& lp) { lp.strokePath(path, core); });
    // The dark rim goes under what is already there.
    p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
    p.strokePath(path,
                 QPen(rgba(0.3, 0.3, 0.32, 0.36), 0.14 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    art::fillRadialGradient(p, c, 0, c, 0.09 * s, {{0.4, rgba(1, 1, 1, 1)}, {1, rgba(1, 1, 1, 0)}});
}

const TexturePtr& flake() {
    static const TexturePtr t = paint(64, 64, true, [](QPainter& p) { drawFlake(p, 64); });
    return t;
}

const std::array<TexturePtr, 3>& crystals() {
    static const std::array<TexturePtr, 3> t = [] {
        std::array<TexturePtr, 3> out;
        for (int k = 0; k < 3; ++k)
            out[static_cast<std::size_t>(k)] =
                paint(128, 128, true, [k](QPainter& p) { drawCrystal(p, 128, k); });
        return out;
    }();
    return t;
}

const TexturePtr& bokeh() {
    static const TexturePtr t = paint(64, 64, true, [](QPainter& p) {
        art::fillRadialGradient(p, {32, 32}, 0, {32, 32}, 30.72,
                                {{0, rgba(1, 1, 1, 1)},
                                 {0.35, rgba(1, 1, 1, 0.85)},
                                 {0.7, rgba(1, 1, 1, 0.4)},
                                 {1, rgba(1, 1, 1, 0)}});
    });
    return t;
}

const TexturePtr& star() {
    static const TexturePtr t = paint(64, 64, false, [](QPainter& p) {
        const QPointF c(32, 32);
        art::fillRadialGradient(p, c, 0, c, 32, {{0, rgba(1, 0.95, 0.8, 0.55)}, {1, rgba(1, 0.9, 0.6, 0)}});
        QPainterPath starPath = art::windingPath();
        for (int k = 0; k < 10; ++k) {
            const double angle = (90.0 + 36.0 * k) * pi / 180;
            const double r = k % 2 == 0 ? 25.6 : 10.88;
            const QPointF v(32 + r * std::cos(angle), 32 + r * std::sin(angle));
            if (k == 0)
                starPath.moveTo(v);
            else
                starPath.lineTo(v);
        }
        starPath.closeSubpath();
        drawWithShadow(p, {QPointF(0, -1.5), 3, rgba(0.3, 0.22, 0.05, 0.55)},
                       [&](QPainter& lp) { lp.fillPath(starPath, rgba(1, 0.97, 0.88, 1)); });
        p.save();
        art::clipTo(p, starPath);
        art::fillRadialGradient(p, c, 0, c, 25.6, {{0, rgba(1, 1, 1, 1)}, {1, rgba(1, 0.86, 0.5, 1)}});
        p.restore();
    });
    return t;
}

const TexturePtr& streak() {
    static const TexturePtr t = paint(300, 10, false, [](QPainter& p) {
        QPainterPath tail;
        tail.moveTo(0, 5);
        tail.lineTo(294, 7.2);
        tail.lineTo(294, 2.8);
        tail.closeSubpath();
        p.save();
        art::clipTo(p, tail);
        art::fillLinearGradient(
            p, {0, 0}, {300, 0},
            {{0, rgba(0.75, 0.85, 1, 0)}, {0.8, rgba(0.9, 0.95, 1, 0.6)}, {1, rgba(1, 1, 1, 1)}});
        p.restore();
        art::fillRadialGradient(p, {294, 5}, 0, {294, 5}, 5,
                                {{0, rgba(1, 1, 1, 1)}, {1, rgba(0.85, 0.92, 1, 0)}});
    });
    return t;
}

QImage paintLump() {
    return paint(256, 256, [](QPainter& p) {
        QPainterPath heap = art::windingPath();
        const double circles[8][3] = {{58.88, 38.4, 138.24}, {30.72, 61.44, 97.28},   {125.44, 61.44, 102.4},
                                      {61.44, 99.84, 87.04}, {112.64, 104.96, 81.92}, {97.28, 133.12, 61.44},
                                      {25.6, 66.56, 61.44},  {171.52, 69.12, 61.44}};
        for (const auto& c : circles)
            heap.addEllipse(QRectF(c[0], c[1], c[2], c[2]));
        const QRectF baseCut(0, 66.56, 256, 256);
        p.save();
        art::clipTo(p, baseCut);
        drawWithShadow(p, {QPointF(0, -5.12), 12.8, rgba(0.14, 0.21, 0.36, 0.75)},
                       [&](QPainter& lp) { lp.fillPath(heap, rgba(0.95, 0.97, 1, 1)); });
        p.restore();
        p.save();
        art::clipTo(p, heap);
        art::clipTo(p, baseCut);
        art::fillLinearGradient(
            p, {115.2, 199.68}, {128, 66.56},
            {{0, rgba(1, 1, 1, 1)}, {0.55, rgba(0.93, 0.96, 1, 1)}, {1, rgba(0.78, 0.85, 0.95, 1)}});
        for (int i = 0; i < 220; ++i) {
            const double x = rnd(0.1, 0.9) * 256;
            const double y = rnd(0.26, 0.8) * 256;
            const double r = rnd(1.5, 4);
            const double a = rnd(0.05, 0.18);
            p.fillPath(circle({x, y}, r), rgba(0.55, 0.65, 0.82, a));
        }
        p.restore();
    });
}

QImage paintBall() {
    return paint(256, 256, [](QPainter& p) {
        const QRectF disc(4, 4, 248, 248);
        p.save();
        art::clipTo(p, art::ellipse(disc));
        art::fillRadialGradient(
            p, {84.6, 175.12}, 0, {128, 128}, 133.92,
            {{0, rgba(1, 1, 1, 1)}, {0.5, rgba(0.95, 0.97, 1, 1)}, {1, rgba(0.8, 0.86, 0.95, 1)}}, false,
            true);
        for (int i = 0; i < 70; ++i) {
            const double th = rnd(0, 2 * pi);
            const double d = rnd(0, 114.08);
            const double r = rnd(3, 8);
            const double a = rnd(0.03, 0.07);
            p.fillPath(circle({128 + d * std::cos(th), 128 + d * std::sin(th)}, r),
                       rgba(0.62, 0.72, 0.88, a));
        }
        p.restore();
        p.strokePath(art::ellipse(disc), QPen(rgba(0.55, 0.65, 0.82, 0.55), 2.5));
    });
}

const TexturePtr& lump() {
    static const TexturePtr t = Texture::fromImage(paintLump());
    return t;
}

const TexturePtr& ball() {
    static const TexturePtr t = Texture::fromImage(paintBall());
    return t;
}

} // namespace flurrin::Tex
