#include "wallpaper/village/VillageArt.h"

#include "foundation/Random.h"
#include "sprite/ArtCanvas.h"
#include "sprite/ArtPaint.h"
#include "sprite/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace flurrin::VillageArt {
namespace {

constexpr double pi = std::numbers::pi;

// The line's index under x, for a line of `count` points spread evenly over `width`.
std::size_t indexAt(double x, double width, std::size_t count) {
    const double i = std::trunc(x / width * static_cast<double>(count - 1));
    return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(count - 1)));
}

// The area from (first x, botY) along the line to (last x, botY).
QPainterPath areaUnder(const std::vector<QPointF>& points, double botY) {
    QPainterPath path = art::windingPath();
    path.moveTo(points.front().x(), botY);
    for (const QPointF& pt : points)
        path.lineTo(pt);
    path.lineTo(points.back().x(), botY);
    path.closeSubpath();
    return path;
}

void fillRect(QPainter& p, double x, double y, double w, double h, const QColor& color) {
    p.fillRect(QRectF(x, y, w, h), color);
}

// A radial glow centred in a square texture of `pixels`, reaching `radius` points.
TexturePtr glow(int pixels, double pixelsPerPoint, double radius, const art::Stops& stops) {
    const double side = pixels / pixelsPerPoint;
    return texture(side, side, pixelsPerPoint, [&](QPainter& p) {
        const QPointF centre(side / 2, side / 2);
        art::fillRadialGradient(p, centre, 0, centre, radius, stops);
    });
}

// One tier of a spruce: a drooping base from (x - v, yb) to (x + v, yb) up to the apex (x, yt).
void tier(QPainter& p, double x, double yb, double yt, double v, double droop, const QColor& fill,
          const QColor& snow) {
    QPainterPath body = art::windingPath();
    body.moveTo(x - v, yb);
    body.quadTo(x, yb - droop, x + v, yb);
    body.lineTo(x, yt);
    body.closeSubpath();
    p.fillPath(body, fill);
    // The snow lies deeper on the left flank than on the right.
    const double t = yt - yb;
    QPainterPath cap = art::windingPath();
    cap.moveTo(x - 0.82 * v, yb + 0.18 * t);
    cap.lineTo(x, yt);
    cap.lineTo(x + 0.55 * v, yb + 0.42 * t);
    cap.quadTo(x - 0.1 * v, yb + 0.42 * t, x - 0.82 * v, yb + 0.18 * t);
    cap.closeSubpath();
    p.fillPath(cap, snow);
}

} // namespace

QColor c(double r, double g, double b, double a) {
    return art::rgba(r, g, b, a);
}

QColor snowWhite() {
    return c(0.96, 0.97, 1);
}
QColor snowBlue() {
    return c(0.78, 0.84, 0.93);
}
QColor spruceGreen() {
    return c(0.13, 0.27, 0.24);
}
QColor spruceDark() {
    return c(0.09, 0.2, 0.18);
}

TexturePtr texture(double width, double height, double pixelsPerPoint,
                   const std::function<void(QPainter&)>& draw, TextureEdges edges) {
    ArtCanvas canvas(QSizeF(width, height), pixelsPerPoint);
    QPainter& p = canvas.painter();
    QPen pen = p.pen();
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    draw(p);
    return canvas.texture(false, edges);
}

std::vector<QPointF> ridge(double width, double base, double top, double rough, std::uint64_t seed) {
    SeededRNG rng(seed);
    std::vector<double> heights{rng.r(base, top), rng.r(base, top)};
    double spread = 0.9 * (top - base);
    // Midpoint displacement: five rounds grow the list 2, 3, 5, 9, 17, 33.
    for (int round = 0; round < 5; ++round) {
        std::vector<double> next;
        next.reserve(heights.size() * 2 - 1);
        for (std::size_t i = 0; i + 1 < heights.size(); ++i) {
            next.push_back(heights[i]);
            next.push_back((heights[i] + heights[i + 1]) / 2 + rng.r(-spread, spread) / 2);
        }
        next.push_back(heights.back());
        heights = std::move(next);
        spread *= rough;
    }
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    const double range = std::max(*hi - *lo, 1.0);
    std::vector<QPointF> points;
    points.reserve(heights.size());
    for (std::size_t i = 0; i < heights.size(); ++i)
        points.emplace_back(static_cast<double>(i) * width / 32,
                            base + (top - base) * (heights[i] - *lo) / range);
    return points;
}

std::vector<QPointF> smoothHill(double width, double y, double amp, std::uint64_t seed) {
    SeededRNG rng(seed);
    const double a1 = rng.r(1.2, 2.2);
    const double a2 = rng.r(2.8, 4.5);
    const double p1 = rng.r(0, 6);
    const double p2 = rng.r(0, 6);
    std::vector<QPointF> points;
    points.reserve(121);
    for (int i = 0; i <= 120; ++i) {
        const double u = i / 120.0 * pi;
        points.emplace_back(i / 120.0 * width,
                            y + amp * (0.6 * std::sin(u * a1 + p1) + 0.4 * std::sin(u * a2 + p2)));
    }
    return points;
}

void fillUnder(QPainter& p, const std::vector<QPointF>& points, const QColor& top, const QColor& bottom,
               double topY, double botY) {
    p.save();
    art::clipTo(p, areaUnder(points, botY));
    art::fillLinearGradient(p, QPointF(0, topY), QPointF(0, botY), {{0, top}, {1, bottom}}, true, true);
    p.restore();
}

TexturePtr mountains(double width, double height, double base, double top, std::uint64_t seed,
                     const QColor& snow, const QColor& low, const QColor& shade) {
    return texture(width, height, scale, [&](QPainter& p) {
        const std::vector<QPointF> pts = ridge(width, base, top, 0.55, seed);
        fillUnder(p, pts, snow, low, top, 0);
        if (pts.size() < 3) return;

        // Each peak that drops far enough into the valley on its right casts a shadow down its
        // right slope, narrowing toward a foot line below the range.
        const double minDrop = 0.08 * (top - base);
        const double footY = 0.7 * base;
        QPainterPath shadows = art::windingPath();
        std::size_t i = 1;
        while (i < pts.size() - 1) {
            const bool peak = pts[i].y() >= pts[i - 1].y() && pts[i].y() > pts[i + 1].y();
            if (!peak) {
                ++i;
                continue;
            }
            std::size_t j = i + 1;
            while (j < pts.size() - 1 && pts[j + 1].y() <= pts[j].y())
                ++j;
            if (pts[i].y() - pts[j].y() > minDrop) {
                const double span = pts[j].x() - pts[i].x();
                shadows.moveTo(pts[i]);
                for (std::size_t k = i + 1; k <= j; ++k)
                    shadows.lineTo(pts[k]);
                shadows.lineTo(pts[j].x() - 0.15 * span, footY);
                shadows.lineTo(pts[i].x() + 0.35 * span, footY);
                shadows.closeSubpath();
            }
            i = j + 1;
        }
        QPainterPath body = art::windingPath();
        body.moveTo(0, 0);
        for (const QPointF& pt : pts)
            body.lineTo(pt);
        body.lineTo(width, 0);
        body.closeSubpath();
        p.save();
        art::clipTo(p, body);
        p.fillPath(shadows, shade);
        p.restore();
    });
}

void spruce(QPainter& p, double x, double y, double h, const QColor& green, const QColor& dark,
            const QColor& snow) {
    const double w = 0.42 * h;
    const double droop = 0.05 * h;
    fillRect(p, x - 0.06 * w, y, 0.12 * w, 0.12 * h, c(0.25, 0.17, 0.12));
    tier(p, x, y + 0.08 * h, y + 0.5 * h, w, droop, green, snow);
    tier(p, x, y + 0.26 * h, y + 0.68 * h, 0.82 * w, droop, dark, snow);
    tier(p, x, y + 0.44 * h, y + 0.86 * h, 0.64 * w, droop, green, snow);
    tier(p, x, y + 0.62 * h, y + h, 0.46 * w, droop, dark, snow);
}

TexturePtr forestHill(double width, double height, double y, double amp, double treeH, double density,
                      std::uint64_t seed) {
    return texture(width, height, scale, [&](QPainter& p) {
        std::vector<QPointF> pts = smoothHill(width, y, amp, seed);
        SeededRNG rng(seed + 5);
        for (double x = -10; x < width + 10;) {
            const QPointF& ground = pts[indexAt(x, width, pts.size())];
            const double th = rng.r(0.7, 1.25) * treeH;
            spruce(p, x, ground.y() - 0.25 * th, th, spruceGreen(), spruceDark(), snowWhite());
            x += rng.r(0.18, 0.5) * treeH / density;
        }
        // Snow over the trees' feet.
        for (QPointF& pt : pts)
            pt.ry() -= 0.12 * treeH;
        fillUnder(p, pts, snowWhite(), snowBlue(), y + amp, 0);
    });
}

Snowfield snowfield(double width, double height, double y, double amp, std::uint64_t seed) {
    const std::vector<QPointF> pts = smoothHill(width, y, amp, seed);
    TexturePtr tex = texture(width, height, scale, [&](QPainter& p) {
        fillUnder(p, pts, snowWhite(), c(0.86, 0.9, 0.97), y + amp, 0);
        SeededRNG rng(seed + 9);
        for (int k = 0; k < 14; ++k) {
            const double cx = rng.r(0, width);
            const double cy = rng.r(0, 0.8 * y);
            const double w = rng.r(60, 220);
            const double h = rng.r(6, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(c(0.7, 0.78, 0.92, 0.22));
            p.drawEllipse(QPointF(cx, cy), w / 2, h / 2);
        }
    });
    return {std::move(tex), pts};
}

std::vector<QRectF> houseWindows(double wallWidth) {
    const std::vector<double> lefts = wallWidth <= 66
                                          ? std::vector<double>{0.5 * wallWidth + 3.5}
                                          : std::vector<double>{0.3 * wallWidth + 3.5, 0.7 * wallWidth + 3.5};
    std::vector<QRectF> windows;
    for (const double x : lefts)
        windows.emplace_back(x, 7, 9, 10);
    return windows;
}

namespace {

House drawHouse(std::uint64_t seed) {
    SeededRNG rng(seed);
    const double wallW = rng.r(54, 78);
    const double wallH = rng.r(22, 28);
    const double roofH = rng.r(26, 36);
    static const QColor walls[] = {c(0.47, 0.31, 0.2), c(0.52, 0.36, 0.22), c(0.42, 0.28, 0.19)};
    const QColor wall = walls[static_cast<int>(rng.r(0, 2.99))];
    const double k = rng.r(0.6, 0.75);

    House h;
    h.windows = houseWindows(wallW);
    h.size = QSizeF(wallW + 16, wallH + roofH + 16);
    h.chimney = QPointF(k * wallW + 8, wallH + roofH + 4);

    const double s = h.size.width();
    const double ridgeY = wallH + roofH;
    h.texture = texture(h.size.width(), h.size.height(), 2, [&](QPainter& p) {
        fillRect(p, 8, 0, wallW, wallH, wall);
        QPainterPath planks;
        for (double y = 3; y < wallH; y += 3.6) {
            planks.moveTo(8, y);
            planks.lineTo(8 + wallW, y);
        }
        QPen plank(c(0, 0, 0, 0.18), 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.strokePath(planks, plank);

        const QColor frame = c(0.93, 0.9, 0.82);
        for (const QRectF& w : h.windows) {
            p.fillRect(w.adjusted(-1.4, -1.4, 1.4, 1.4), frame);
            p.fillRect(w, c(0.2, 0.26, 0.36));
            fillRect(p, w.center().x() - 0.6, w.top(), 1.2, w.height(), frame);
            fillRect(p, w.left(), w.center().y() - 0.6, w.width(), 1.2, frame);
        }

        fillRect(p, h.chimney.x() - 3.5, wallH + 0.45 * roofH, 7, 0.55 * roofH + 2, c(0.55, 0.5, 0.48));
        fillRect(p, h.chimney.x() - 4.5, ridgeY + 1.5, 9, 3, snowWhite());

        QPainterPath roof = art::windingPath();
        roof.moveTo(0, wallH - 2);
        roof.lineTo(0.5 * s, ridgeY);
        roof.lineTo(s, wallH - 2);
        roof.closeSubpath();
        p.fillPath(roof, c(0.28, 0.2, 0.15));

        QPainterPath snow = art::windingPath();
        snow.moveTo(-1, wallH + 1);
        snow.lineTo(0.5 * s, ridgeY + 4);
        snow.lineTo(s + 1, wallH + 1);
        snow.quadTo(0.9 * s, wallH - 2, 0.75 * s, wallH + 3);
        snow.quadTo(0.58 * s, wallH + 5, 0.4 * s, wallH + 2);
        snow.quadTo(0.15 * s, wallH - 3, -1, wallH + 1);
        snow.closeSubpath();
        drawWithShadow(p, SoftShadow{QPointF(0, -1), 2, c(0.3, 0.38, 0.55, 0.5)},
                       [&](QPainter& q) { q.fillPath(snow, snowWhite()); });

        QPainterPath shade = art::windingPath();
        shade.moveTo(0.5 * s, ridgeY + 4);
        shade.lineTo(s + 1, wallH + 1);
        shade.lineTo(0.75 * s, wallH + 4);
        shade.closeSubpath();
        p.fillPath(shade, c(0.7, 0.78, 0.92, 0.55));
    });
    return h;
}

} // namespace

House house(std::uint64_t seed) {
    // A house is the same for its seed every time; a village redrawn for another moment reuses it.
    static std::map<std::uint64_t, House> drawn;
    auto it = drawn.find(seed);
    if (it == drawn.end()) it = drawn.emplace(seed, drawHouse(seed)).first;
    return it->second;
}

TexturePtr moon(double phase) {
    return texture(40, 40, 3, [&](QPainter& p) {
        const QPainterPath disc = art::ellipse(QRectF(2, 2, 36, 36));
        p.fillPath(disc, c(0.3, 0.34, 0.45, 0.35));

        // The lit limb from the top down one side, then the terminator back up.
        const double k = phase < 0.5 ? 1 : -1;
        QPainterPath lit = art::windingPath();
        lit.moveTo(20, 38);
        for (int i = 1; i <= 40; ++i) {
            const double a = pi / 2 - i * pi / 40;
            lit.lineTo(20 + 18 * k * std::cos(a), 20 + 18 * std::sin(a));
        }
        const double d = 18 * k * std::cos(2 * pi * phase);
        lit.lineTo(20, 2);
        for (int i = 1; i <= 40; ++i) {
            const double a = -pi / 2 + i * pi / 40;
            lit.lineTo(20 + d * std::cos(a), 20 + 18 * std::sin(a));
        }
        lit.closeSubpath();

        p.save();
        art::clipTo(p, disc);
        p.fillPath(lit, c(0.98, 0.97, 0.92));
        const QColor crater = c(0.8, 0.8, 0.78, 0.35);
        for (const QRectF& r : {QRectF(12, 22, 9, 7), QRectF(22, 13, 7, 6), QRectF(17, 18, 5, 4)})
            p.fillPath(art::ellipse(r), crater);
        p.restore();
    });
}

TexturePtr cloud(std::uint64_t seed) {
    return texture(260, 90, 1, [&](QPainter& p) {
        SeededRNG rng(seed);
        for (int k = 0; k < 14; ++k) {
            const double cx = rng.r(30, 230);
            const double cy = rng.r(18, 50);
            const double radius = rng.r(18, 38);
            art::fillRadialGradient(p, QPointF(cx, cy), 0, QPointF(cx, cy), radius,
                                    {{0.3, c(1, 1, 1, 0.55)}, {1, c(1, 1, 1, 0)}});
        }
    });
}

TexturePtr gradient(const QColor& top, const QColor& bottom) {
    return texture(
        2, 256, 1,
        [&](QPainter& p) {
            art::fillLinearGradient(p, QPointF(0, 256), QPointF(0, 0), {{0, top}, {1, bottom}});
        },
        TextureEdges::Clamped);
}

const TexturePtr& windowGlow() {
    static const TexturePtr t =
        glow(64, 2, 16, {{0, c(1, 0.86, 0.55, 1)}, {0.35, c(1, 0.7, 0.35, 0.55)}, {1, c(1, 0.6, 0.25, 0)}});
    return t;
}

const TexturePtr& dot() {
    static const TexturePtr t = glow(16, 2, 4, {{0.2, c(1, 1, 1, 1)}, {1, c(1, 1, 1, 0)}});
    return t;
}

const TexturePtr& sunGlow() {
    static const TexturePtr t = glow(200, 1, 100,
                                     {{0, c(1, 0.98, 0.9, 1)},
                                      {0.12, c(1, 0.92, 0.7, 0.55)},
                                      {0.35, c(1, 0.85, 0.6, 0.12)},
                                      {1, c(1, 0.8, 0.5, 0)}});
    return t;
}

const TexturePtr& moonGlow() {
    static const TexturePtr t = glow(160, 1, 80, {{0.1, c(0.85, 0.9, 1, 0.35)}, {1, c(0.75, 0.82, 1, 0)}});
    return t;
}

} // namespace flurrin::VillageArt
