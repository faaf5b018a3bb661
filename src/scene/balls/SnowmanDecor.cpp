#include "scene/balls/SnowmanDecor.h"

#include "sprite/ArtPaint.h"
#include "sprite/ShapeNode.h"

#include <QColor>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace flurrin::SnowmanDecor {

using art::rgba;

namespace {

const QColor ink = QColor::fromRgbF(0.08f, 0.08f, 0.08f, 1.0f);

struct Palette {
    QColor scarf, tail, stripe, shade;
};

// Adds shape nodes to one sprite at z position `z`, raised by `step` after each node.
class Painter {
public:
    Painter(Node& parent, double z, double step = 0)
        : parent_(parent)
        , z_(z)
        , step_(step) {}

    void setZ(double z, double step = 0) {
        z_ = z;
        step_ = step;
    }

    ShapeNode& line(QPointF a, QPointF b, double width, const QColor& colour) {
        QPainterPath path(a);
        path.lineTo(b);
        return stroke(path, width, colour);
    }
    // One stroked path of separate straight pieces.
    ShapeNode& polyline(const std::vector<std::pair<QPointF, QPointF>>& pieces, double width,
                        const QColor& colour) {
        QPainterPath path;
        for (const auto& [a, b] : pieces) {
            path.moveTo(a);
            path.lineTo(b);
        }
        return stroke(path, width, colour);
    }
    ShapeNode& disc(QPointF c, double radius, const QColor& colour) {
        QPainterPath path;
        path.addEllipse(c, radius, radius);
        return fill(path, colour);
    }
    ShapeNode& poly(const std::vector<QPointF>& points, const QColor& colour) {
        QPainterPath path(points.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        path.closeSubpath();
        return fill(path, colour);
    }
    // A band from `a` to `b` in `base`, with a stripe in `stripe` over each pair of fractions.
    void striped(QPointF a, QPointF b, double width, const QColor& base, const QColor& stripe,
                 std::array<double, 4> f) {
        line(a, b, width, base);
        for (int k = 0; k < 4; k += 2)
            line(a + (b - a) * f[static_cast<std::size_t>(k)],
                 a + (b - a) * f[static_cast<std::size_t>(k + 1)], width, stripe);
    }

private:
    ShapeNode& stroke(const QPainterPath& path, double width, const QColor& colour) {
        ShapeNode& n = add(path);
        n.setStrokeColor(colour);
        n.setLineWidth(width);
        n.setLineCap(Qt::RoundCap);
        return n;
    }
    ShapeNode& fill(const QPainterPath& path, const QColor& colour) {
        ShapeNode& n = add(path);
        n.setFillColor(colour);
        n.setStrokeColor(Qt::transparent);
        n.setLineWidth(0);
        return n;
    }
    ShapeNode& add(const QPainterPath& path) {
        const ShapeNodePtr n = ShapeNode::make(path);
        n->setZPosition(z_);
        z_ += step_;
        parent_.addChild(n);
        return *n;
    }

    Node& parent_;
    double z_;
    double step_;
};

void scarf(Painter& p, double R, const Palette& c) {
    const auto at = [R](double x, double y) { return QPointF(x * R, y * R); };
    p.striped(at(0.4, -0.95), at(0.3, -1.45), std::max(0.22 * R, 2.0), c.tail, c.stripe,
              {0.4, 0.52, 0.66, 0.76});
    const double fringe = std::max(0.045 * R, 0.8);
    p.line(at(0.25, -1.47), at(0.22, -1.58), fringe, c.tail);
    p.line(at(0.35, -1.47), at(0.36, -1.58), fringe, c.tail);
    // The wrap sags 0.1 R in the middle.
    const auto sag = [&](double u, double base) { return at(u, base - 0.1 * (1 - (u / 0.86) * (u / 0.86))); };
    for (int k = 1; k <= 8; ++k) {
        const bool stripe = k == 2 || k == 5 || k == 8;
        p.line(sag(-0.86 + 0.215 * (k - 1), -0.79), sag(-0.86 + 0.215 * k, -0.79), std::max(0.3 * R, 2.4),
               stripe ? c.stripe : c.scarf);
    }
    QColor edge = c.shade;
    edge.setAlphaF(0.75f);
    for (int k = 1; k <= 8; ++k)
        p.line(sag(-0.8 + 0.2 * (k - 1), -0.9), sag(-0.8 + 0.2 * k, -0.9), std::max(0.07 * R, 0.8), edge);
    p.striped(at(0.5, -0.93), at(0.64, -1.58), std::max(0.25 * R, 2.2), c.scarf, c.stripe,
              {0.35, 0.47, 0.62, 0.74});
    p.line(at(0.57, -1.6), at(0.56, -1.72), fringe, c.scarf);
    p.line(at(0.64, -1.6), at(0.65, -1.72), fringe, c.scarf);
    p.line(at(0.71, -1.6), at(0.74, -1.72), fringe, c.scarf);
    p.disc(at(0.48, -0.87), std::max(0.15 * R, 1.6), c.scarf);
    QColor knotShade = c.shade;
    knotShade.setAlphaF(0.6f);
    p.disc(at(0.5, -0.91), std::max(0.08 * R, 0.8), knotShade);
}

void pail(Painter& p, double R) {
    const auto at = [R](double x, double y) { return QPointF(x * R, y * R); };
    const QColor dark = rgba(0.33, 0.37, 0.45);
    p.poly({at(-0.62, 0.62), at(0.7, 0.7), at(0.58, 1.3), at(-0.52, 1.24)}, rgba(0.55, 0.6, 0.68));
    p.line(at(-0.56, 1.06), at(0.6, 1.13), std::max(0.05 * R, 0.8), dark);
    p.line(at(-0.74, 0.6), at(0.82, 0.69), std::max(0.13 * R, 1.6), dark);
    p.line(at(-0.3, 0.8), at(-0.26, 1.18), std::max(0.07 * R, 1.0), rgba(0.8, 0.84, 0.9));
    p.line(at(0.66, 1.02), at(0.92, 1.04), std::max(0.09 * R, 1.2), dark);
}

void cap(Painter& p, double R) {
    const auto at = [R](double x, double y) { return QPointF(x * R, y * R); };
    const double pi = std::numbers::pi;
    std::vector<QPointF> crown;
    for (int k = 0; k <= 24; ++k) {
        const double a = (0.06 + 0.88 * k / 24) * pi;
        crown.push_back(at(0.86 * std::cos(a), 0.5 + 0.64 * std::sin(a)));
    }
    p.poly(crown, rgba(0.84, 0.13, 0.15));
    const auto sheen = [&](int k) {
        const double a = (0.6 + 0.22 * k / 5) * pi;
        return at(0.66 * std::cos(a), 0.52 + 0.48 * std::sin(a));
    };
    for (int k = 1; k <= 5; ++k)
        p.line(sheen(k - 1), sheen(k), std::max(0.06 * R, 0.8), rgba(0.96, 0.42, 0.4, 0.65));
    p.line(at(-0.86, 0.53), at(0.86, 0.53), std::max(0.26 * R, 2.2), rgba(0.66, 0.07, 0.1));
    for (int k = 0; k < 13; ++k) {
        const double x = -0.78 + 0.13 * k;
        p.line(at(x, 0.44), at(x, 0.62), std::max(0.035 * R, 0.6), rgba(0.78, 0.12, 0.15));
    }
    p.disc(at(0.1, 1.18), std::max(0.24 * R, 2.0), rgba(0.98, 0.98, 1));
    p.disc(at(0.15, 1.13), std::max(0.15 * R, 1.2), rgba(0.86, 0.88, 0.93));
    p.disc(at(0.05, 1.24), std::max(0.07 * R, 0.6), rgba(1, 1, 1));
}

} // namespace

void dressHead(Node& sprite, double R, int hat) {
    const auto at = [R](double x, double y) { return QPointF(x * R, y * R); };
    Painter p(sprite, 1);
    const double eye = std::max(0.09 * R, 1.2);
    p.disc(at(-0.32, 0.22), eye, ink);
    p.disc(at(0.32, 0.22), eye, ink);
    p.setZ(2);
    ShapeNode& nose = p.poly({at(0, 0.05), at(0.62, -0.04), at(0, -0.14)}, rgba(0.98, 0.52, 0.12));
    nose.setStrokeColor(rgba(0.75, 0.35, 0.05));
    nose.setLineWidth(0.6);
    p.setZ(1);
    for (int k = 0; k < 5; ++k) {
        const double theta = (225 + 22.5 * k) * std::numbers::pi / 180;
        p.disc(at(0.45 * std::cos(theta), 0.45 * std::sin(theta) - 0.02), std::max(0.05 * R, 0.8), ink);
    }
    // Scarf and headgear: every node above the one before.
    p.setZ(3.0, 0.01);
    const Palette palette = hat != 0 ? Palette{rgba(0.14, 0.46, 0.31), rgba(0.116, 0.396, 0.266),
                                               rgba(0.96, 0.91, 0.76), rgba(0.08, 0.3, 0.2)}
                                     : Palette{rgba(0.8, 0.12, 0.14), rgba(0.7, 0.096, 0.12),
                                               rgba(0.97, 0.97, 0.98), rgba(0.55, 0.06, 0.09)};
    scarf(p, R, palette);
    if (hat != 0)
        pail(p, R);
    else
        cap(p, R);
}

void dressBody(Node& sprite, double R) {
    const auto at = [R](double x, double y) { return QPointF(x * R, y * R); };
    Painter p(sprite, 1);
    const double button = std::max(0.07 * R, 1.0);
    for (const double y : {0.4, 0.05, -0.3})
        p.disc(at(0, y), button, ink);
    // Behind the body's sprite: only the parts outside the ball show.
    const QColor twig = rgba(0.4, 0.25, 0.12);
    const double width = std::max(0.07 * R, 1.2);
    p.setZ(-1);
    for (const double side : {-1.0, 1.0}) {
        p.polyline(
            {{at(side * 0.8, 0.25), at(side * 1.55, 0.75)}, {at(side * 1.275, 0.55), at(side * 1.325, 0.85)}},
            width, twig);
    }
}

} // namespace flurrin::SnowmanDecor
