#include "scene/balls/Balls.h"

#include "foundation/Random.h"

#include <QStringList>
#include <algorithm>

namespace flurrin {

void Balls::step(const SceneFrame& frame) {
    for (const BallPtr& b : balls_)
        b->node->setHidden(frame.desktopHidden || frame.overview);
}

float Balls::contentScore() const {
    return 200.0f * static_cast<float>(balls_.size());
}

SceneFeature::DebugSegment Balls::debugSegment() const {
    QStringList list;
    for (const BallPtr& b : balls_) {
        const SurfacePtr on = b->onSurface.lock();
        const QString where = on                     ? on->key
                              : b->onGround          ? QStringLiteral("G")
                              : !b->onBall.expired() ? QStringLiteral("ball")
                                                     : QStringLiteral("air");
        list << QStringLiteral("(%1,%2 r%3 %4%5)")
                    .arg(static_cast<long long>(b->p.x()))
                    .arg(static_cast<long long>(b->p.y()))
                    .arg(static_cast<long long>(b->r))
                    .arg(where, b->node->isHidden() ? QStringLiteral(" HIDDEN") : QString());
    }
    DebugSegment segment;
    segment.state = QStringLiteral("balls [%1]").arg(list.join(QLatin1Char(' ')));
    segment.count = QStringLiteral("balls %1").arg(balls_.size());
    return segment;
}

std::vector<BallPtr> Balls::resting(const Surface& s) const {
    std::vector<BallPtr> out;
    const bool ground = s.kind == Surface::Kind::ground;
    for (const BallPtr& b : balls_) {
        if (b->dragging) continue;
        if (b->onSurface.lock().get() == &s || (ground && b->onGround)) out.push_back(b);
    }
    return out;
}

void Balls::carry(Ball& ball, Vec2 offset, int depth) {
    ball.p += QPointF(offset.dx, offset.dy);
    ball.node->setPosition(ball.p);
    if (depth > 6) return;
    for (const BallPtr& b : balls_)
        if (!b->dragging && b->onBall.lock().get() == &ball) carry(*b, offset, depth + 1);
}

void Balls::knock(Ball& ball, Vec2 velocity, int depth) {
    ball.onSurface.reset();
    ball.onBall.reset();
    ball.onGround = false;
    ball.v = velocity;
    if (depth > 6) return;
    for (const BallPtr& b : balls_) {
        if (b->dragging || b->onBall.lock().get() != &ball) continue;
        const double kx = rnd(0.8, 1.3), ky = rnd(0.9, 1.2);
        knock(*b, {velocity.dx * kx, velocity.dy * ky}, depth + 1);
    }
}

void Balls::throwOff(const Surface& s, Vec2 velocity) {
    for (const BallPtr& b : balls_) {
        if (b->dragging || b->onSurface.lock().get() != &s) continue;
        b->onSurface.reset();
        b->v = velocity;
    }
}

std::vector<BallPtr> Balls::takeOut(const Surface& s) {
    std::vector<BallPtr> list = resting(s);
    // Whole snowmen and stacks go with their drift.
    for (bool added = true; added;) {
        added = false;
        for (const BallPtr& b : balls_) {
            if (b->dragging || std::ranges::find(list, b) != list.end()) continue;
            const BallPtr below = b->onBall.lock();
            if (below && std::ranges::find(list, below) != list.end()) {
                list.push_back(b);
                added = true;
            }
        }
    }
    for (const BallPtr& b : list) {
        b->node->setHidden(true);
        b->v = {};
        if (dragBall_.lock() == b) dragBall_.reset();
    }
    std::erase_if(balls_, [&](const BallPtr& b) { return std::ranges::find(list, b) != list.end(); });
    return list;
}

void Balls::putBack(BallPtr ball, QPointF p) {
    ball->p = p;
    ball->v = {};
    ball->node->setPosition(p);
    ball->node->setHidden(false);
    if (!ball->node->parent()) root()->addChild(ball->node);
    balls_.push_back(std::move(ball));
}

void Balls::discard(const std::vector<BallPtr>& balls) {
    for (const BallPtr& b : balls)
        b->node->removeFromParent();
}

} // namespace flurrin
