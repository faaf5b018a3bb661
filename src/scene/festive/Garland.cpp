#include "scene/festive/Garland.h"

#include "scene/festive/FestiveArt.h"
#include "sprite/ArtPaint.h"

#include <QLineF>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace flurrin {

using art::rgba;

namespace {

constexpr double pi = std::numbers::pi;
constexpr int wirePoints = 23; // per loop
constexpr double programmeSeconds = 40;
// A loop's wires are stroked again once its control point moved this far: the curve then moved at
// most half as much.
constexpr double restrokeDistance = 0.3;

double positiveMod(double a, double m) {
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

// The four light programmes for bulb `idx` at time `t`.
double programme(int mode, int idx, double t) {
    switch (mode) {
    case 0: { // twinkle: a gentle shimmer and, once every 1/0.11 s, a short flash
        const double base = 0.8 + 0.2 * std::sin(2.3 * idx + (0.9 + 0.13 * (idx % 7)) * t);
        const double p =
            positiveMod(Garland::hash(static_cast<std::uint32_t>(idx), 0x5EBCA770) + 0.11 * t, 1);
        return p < 0.05 ? std::max(base, 1 - 8 * std::abs(p - 0.025)) : base;
    }
    case 1: { // wave: a bright wave running along the garland
        const double w = 0.5 + 0.5 * std::sin(0.55 * idx - 1.8 * t);
        return 0.3 + 0.7 * w * w;
    }
    case 2: { // chase: each colour group lights in turn
        double c = std::abs((idx % 5) - positiveMod(0.35 * t, 5));
        c = std::min(c, 5 - c);
        return 0.3 + 0.7 * std::exp(-1.6 * c * c);
    }
    default: // steady
        return 0.9 + 0.1 * std::sin(0.4 * idx + 0.6 * t);
    }
}

} // namespace

double Garland::hash(std::uint32_t k, std::uint32_t c) {
    std::uint32_t h = (k * 0x9E3779B1u) ^ c;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return static_cast<double>(h % 10000) / 10000;
}

std::shared_ptr<Garland> Garland::make(double width, double top) {
    return std::make_shared<Garland>(width, top);
}

Garland::Garland(double width, double top)
    : top_(top) {
    setZPosition(30);

    std::vector<double> spans;
    double sum = 0;
    for (std::uint32_t k = 0; width > 0 && sum < width; ++k) {
        spans.push_back(120 + 70 * hash(k, 0x2F5E53B8));
        sum += spans.back();
    }
    // The loops exactly fill the width.
    double x = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const double len = spans[i] * width / sum;
        auto n = static_cast<int>(std::round(len / 32));
        if (n < 4) n = 3;
        const double sag = (len / 150) * (13 + 11 * hash(static_cast<std::uint32_t>(i), 0xB54A1E2F));
        loops_.push_back({x, len, sag, static_cast<int>(i), n});
        x += len;
    }

    const auto wire = [](const ShapeNodePtr& strand, const QColor& color) {
        strand->setStrokeColor(color);
        strand->setLineWidth(1.25);
        strand->setLineCap(Qt::RoundCap);
    };
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        Wire w{ShapeNode::make(), ShapeNode::make(), {}};
        wire(w.b, rgba(0.17, 0.33, 0.21, 0.95));
        wire(w.a, rgba(0.09, 0.20, 0.12, 0.95));
        wires_.push_back(std::move(w));
    }
    // The lighter strand lies under the darker one all along.
    for (const Wire& w : wires_)
        addChild(w.b);
    for (const Wire& w : wires_)
        addChild(w.a);

    for (const Loop& loop : loops_) {
        ShapeNodePtr hook = ShapeNode::circle(1.8);
        hook->setFillColor(rgba(0.07, 0.12, 0.09));
        hook->setStrokeColor(Qt::transparent);
        hook->setLineWidth(0);
        hook->setPosition(loop.x0, top_);
        addChild(hook);
        hooks_.push_back(std::move(hook));
    }

    int n = 0;
    for (const Loop& loop : loops_) {
        for (int u = 0; u < loop.bulbs; ++u, ++n) {
            const auto c = static_cast<std::size_t>(n % 5);
            const FestiveArt::RGB rgb = FestiveArt::bulbRGB()[c];
            SpriteNodePtr halo = SpriteNode::make(FestiveArt::halo(), {46, 46});
            halo->setColor(rgba(rgb.r, rgb.g, rgb.b));
            halo->setColorBlendFactor(1);
            halo->setBlendMode(BlendMode::Add);
            halo->setZPosition(1);
            SpriteNodePtr base = SpriteNode::make(FestiveArt::bulbs()[c], {9, 15});
            base->setAnchorPoint({0.5, 1}); // hanging from its top
            base->setZPosition(2);
            SpriteNodePtr lit = SpriteNode::make(FestiveArt::bulbsLit()[c], {9, 15});
            lit->setAnchorPoint({0.5, 1});
            lit->setZPosition(3);
            addChild(halo);
            addChild(base);
            addChild(lit);
            bulbs_.push_back({std::move(base), std::move(lit), std::move(halo), n});
        }
    }
    update(0);
}

void Garland::update(double dt) {
    t_ += dt;
    std::size_t next = 0;
    for (std::size_t li = 0; li < loops_.size(); ++li) {
        const Loop& loop = loops_[li];
        const QPointF p0(loop.x0, top_);
        const QPointF p2(loop.x0 + loop.len, top_);
        const double d = loop.sag * (1 + 0.07 * std::sin(1.7 * loop.i + 0.8 * t_));
        const double q = 3 * std::sin(2.1 * loop.i + 0.55 * t_);
        const QPointF c(loop.x0 + loop.len / 2 + q, top_ - 2 * d);
        const auto at = [&](double s) { return (1 - s) * (1 - s) * p0 + 2 * s * (1 - s) * c + s * s * p2; };
        const auto tangent = [&](double s) { return 2 * (1 - s) * (c - p0) + 2 * s * (p2 - c); };

        // Two strands twisted about the centre line, changing sides every 5.5 points of span.
        Wire& wire = wires_[li];
        const bool stroke = wire.a->path().isEmpty() || QLineF(wire.control, c).length() > restrokeDistance;
        QPainterPath pathA, pathB;
        for (int j = 0; stroke && j < wirePoints; ++j) {
            const double s = static_cast<double>(j) / (wirePoints - 1);
            const QPointF b = at(s);
            const QPointF tb = tangent(s);
            const QPointF normal = QPointF(-tb.y(), tb.x()) / std::max(std::hypot(tb.x(), tb.y()), 0.001);
            const double w = 0.75 * std::sin((s * loop.len / 5.5) * pi);
            const QPointF a = b + w * normal, bb = b - w * normal;
            if (j == 0) {
                pathA.moveTo(a);
                pathB.moveTo(bb);
            } else {
                pathA.lineTo(a);
                pathB.lineTo(bb);
            }
        }
        if (stroke) {
            wire.control = c;
            wire.a->setPath(pathA);
            wire.b->setPath(pathB);
        }

        for (int u = 1; u <= loop.bulbs && next < bulbs_.size(); ++u, ++next) {
            const Bulb& bulb = bulbs_[next];
            const double s = static_cast<double>(u) / (loop.bulbs + 1);
            const QPointF b = at(s);
            const QPointF tb = tangent(s);
            // A quarter of the wire's slope plus a small swing.
            const double theta =
                0.25 * std::atan2(tb.y(), tb.x()) + 0.07 * std::sin(0.9 * bulb.idx + 1.5 * t_);
            bulb.base->setPosition(b);
            bulb.base->setZRotation(theta);
            bulb.lit->setPosition(b);
            bulb.lit->setZRotation(theta);
            const double g = glow(bulb.idx);
            bulb.lit->setAlpha(g);
            bulb.halo->setPosition(b.x() + 10 * std::sin(theta), b.y() - 10 * std::cos(theta));
            bulb.halo->setAlpha(0.85 * g);
        }
    }
}

double Garland::glow(int idx) const {
    const auto mode = static_cast<int>(positiveMod(std::floor(t_ / programmeSeconds), 4));
    const double phase = positiveMod(t_, programmeSeconds);
    const double g = programme(mode, idx, t_);
    if (phase <= 36) return g;
    // The next programme fades in over the last 4 seconds.
    const double a = (phase - 36) / 4;
    const double e = (3 - 2 * a) * a * a;
    return (1 - e) * g + e * programme((mode + 1) % 4, idx, t_);
}

} // namespace flurrin
