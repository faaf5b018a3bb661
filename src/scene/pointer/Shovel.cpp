#include "scene/pointer/Shovel.h"

#include "foundation/Random.h"
#include "sprite/ArtPaint.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace flurrin {

using art::rgba;

void Shovel::update(double dt, double t, std::optional<QPointF> mouse, double mouseVx) {
    s_.vx += (mouseVx - s_.vx) * (1 - std::exp(-8 * dt));
    const bool leaving = !(t - s_.lastScoop < 0.5 && mouse);
    if (!leaving) {
        s_.show = std::min(s_.show + dt / 0.15, 1.0);
    } else if ((s_.show -= dt / 0.45) <= 0) {
        // Whatever is left on the blade is dropped.
        s_.show = 0;
        s_.load = 0;
        if (node_) node_->setHidden(true);
        return;
    }
    if (mouse) s_.p = {mouse->x() + 4, std::max(s_.base, mouse->y() - 18)};
    if (s_.load > 0.05f && (leaving || s_.load > 90 || (std::abs(s_.vx) < 50 && t - s_.lastScoop > 0.12)))
        fling();
    s_.flick = std::max(s_.flick - dt / 0.3, 0.0);
    const double target = std::clamp(-s_.vx / 1600, -0.35, 0.35) - 0.55 * s_.dir * s_.flick;
    s_.rot += (target - s_.rot) * (1 - std::exp(-14 * dt));

    if (!node_) build();
    node_->setHidden(false);
    node_->setAlpha(s_.show);
    node_->setPosition(s_.p);
    node_->setXScale(s_.dir);
    node_->setZRotation(s_.rot * s_.dir);
    const double k = std::min(static_cast<double>(s_.load) / 60, 1.0);
    const QPointF at[3] = {{-5, 12 + 2 * k}, {3, 12 + 3 * k}, {9, 11 + 1.5 * k}};
    const double scale[3] = {(3 + 3 * k) / 4, (3.5 + 3.5 * k) / 4, (2.5 + 2 * k) / 4};
    for (std::size_t i = 0; i < lumps_.size(); ++i) {
        lumps_[i]->setHidden(s_.load <= 0.5f);
        lumps_[i]->setPosition(at[i]);
        lumps_[i]->setScale(scale[i]);
    }
}

void Shovel::scoop(float removed, double y, double t, QPointF p, Vec2 mouseVel) {
    if (std::abs(s_.vx) > 60) {
        const double d = s_.vx > 0 ? 1 : -1;
        // The stroke turned: what the shovel carries flies on the old way.
        if (s_.load > 0.05f && d != s_.dir) fling();
        s_.dir = d;
    }
    s_.load = std::min(0.85f * removed + s_.load, maxLoad);
    s_.base = y;
    s_.lastScoop = t;
    if (frand() < 0.5) {
        const QPointF at(s_.dir * 15 + p.x() + 4, std::max(y + 2, p.y() - 12));
        const Vec2 v{0.2 * mouseVel.dx + s_.dir * rnd(60, 150), rnd(40, 120)};
        snow_.spawnChunk(at, v, 0.15f * removed, true, 0.2);
    }
}

void Shovel::fling() {
    const int n = std::clamp(static_cast<int>(s_.load / 2.5f), 4, 18);
    const float mass = s_.load / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        const double r1 = rnd(4, 14), r2 = rnd(8, 14), r3 = rnd(160, 320), r4 = rnd(170, 300);
        snow_.spawnChunk({s_.p.x() + r1 * s_.dir, s_.p.y() + r2}, {0.3 * s_.vx + s_.dir * r3, r4}, mass, true,
                         0.25);
    }
    s_.load = 0;
    s_.flick = 1;
}

void Shovel::build() {
    node_ = Node::make();
    node_->setZPosition(9);
    const auto line = [&](QPointF a, QPointF b, double width, const QColor& colour) {
        QPainterPath path(a);
        path.lineTo(b);
        const ShapeNodePtr n = ShapeNode::make(path);
        n->setStrokeColor(colour);
        n->setLineWidth(width);
        n->setLineCap(Qt::RoundCap);
        node_->addChild(n);
    };
    line({-2, 10}, {-20, 44}, 3.6, rgba(0.4, 0.25, 0.13));
    line({-2, 10}, {-20, 44}, 2.4, rgba(0.55, 0.36, 0.2));
    line({-25, 41.5}, {-15, 46.5}, 3.4, rgba(0.14, 0.14, 0.16));
    QPainterPath blade({-13, 0});
    blade.lineTo(13, 0);
    blade.lineTo(11, 12);
    blade.lineTo(-11, 12);
    blade.closeSubpath();
    const ShapeNodePtr plate = ShapeNode::make(blade);
    plate->setFillColor(rgba(0.66, 0.73, 0.82));
    plate->setStrokeColor(Qt::transparent);
    plate->setLineWidth(0);
    node_->addChild(plate);
    line({-13, 0}, {13, 0}, 2.2, rgba(0.36, 0.42, 0.52));
    line({-11, 12}, {11, 12}, 1.2, rgba(0.88, 0.92, 0.97));
    line({-2, 10}, {-2, 3}, 2.6, rgba(0.36, 0.42, 0.52));
    for (ShapeNodePtr& lump : lumps_) {
        lump = ShapeNode::circle(4);
        lump->setFillColor(rgba(0.97, 0.98, 1.0));
        lump->setStrokeColor(Qt::transparent);
        lump->setLineWidth(0);
        node_->addChild(lump);
    }
    parent_.addChild(node_);
}

} // namespace flurrin
