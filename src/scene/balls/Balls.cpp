#include "scene/balls/Balls.h"

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/Lesson.h"
#include "scene/SceneSwitches.h"
#include "scene/art/Tex.h"
#include "scene/balls/SnowmanDecor.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace flurrin {
namespace {

constexpr double gravity = 1500;
// Landing faster than this (downward, pt/s) bursts a snowball, or a heap.
constexpr double snowballBreak = 1300;
constexpr double heapBreak = 1900;
// A ball pushed by the held ball never moves faster than this.
constexpr double pushCap = 420;

// The column of `s` under local x `dx`, limited to the drift.
int columnAt(const Surface& s, double dx) {
    return static_cast<int>(std::clamp(std::trunc(dx / CW), 0.0, static_cast<double>(s.n - 1)));
}

double dot(Vec2 a, Vec2 b) {
    return a.dx * b.dx + a.dy * b.dy;
}

QString whereOf(const Ball& b) {
    if (const SurfacePtr on = b.onSurface.lock()) return on->key.text();
    if (b.onGround) return QStringLiteral("G");
    if (!b.onBall.expired()) return QStringLiteral("ball");
    return QStringLiteral("air");
}

} // namespace

Balls::Balls(const SceneContext& context, DriftSnow& drifts, LooseSnow& snow)
    : context_(context)
    , drifts_(drifts)
    , snow_(snow)
    , hooks_(*this, drifts, context.switches) {}

// ---- the frame ----

void Balls::step(const SceneFrame& frame) {
    update(frame);
    for (const BallPtr& b : balls_)
        b->node->setHidden(frame.desktopHidden || frame.overview || covered(*b));
    if ((decorTimer_ += frame.dt) > 0.25) {
        decorTimer_ = 0;
        updateDecor();
    }
    if (context_.switches.debug) hooks_.run(frame);
}

bool Balls::busy() const {
    return std::ranges::any_of(balls_,
                               [](const BallPtr& b) { return b->dragging || b->v.length() > busySpeed; });
}

void Balls::clearAll() {
    while (!balls_.empty())
        burst(*balls_.back(), false);
}

float Balls::contentScore() const {
    return 200.0f * static_cast<float>(balls_.size());
}

SceneFeature::DebugSegment Balls::debugSegment() const {
    QStringList list;
    for (const BallPtr& b : balls_) {
        list << QStringLiteral("(%1,%2 r%3 %4%5)")
                    .arg(static_cast<long long>(b->p.x()))
                    .arg(static_cast<long long>(b->p.y()))
                    .arg(static_cast<long long>(b->r))
                    .arg(whereOf(*b), b->node->isHidden() ? QStringLiteral(" HIDDEN") : QString());
    }
    DebugSegment segment;
    segment.state = QStringLiteral("balls [%1]").arg(list.join(QLatin1Char(' ')));
    segment.count = QStringLiteral("balls %1").arg(balls_.size());
    return segment;
}

// ---- physics ----

void Balls::update(const SceneFrame& frame) {
    if (balls_.empty()) return;
    const double dt = frame.dt;
    const double width = frame.size.width();
    for (const BallPtr& b : balls_)
        if (!b->dragging) move(*b, dt, width);
    if (balls_.size() >= 2) contacts();
    for (const BallPtr& b : balls_) {
        if (b->dragging || std::abs(b->v.dx) <= 25) continue;
        const auto limit = static_cast<float>(std::abs(b->v.dx) * dt * 0.1);
        if (const SurfacePtr on = b->onSurface.lock())
            absorb(*b, *on, limit);
        else if (b->onGround)
            if (const SurfacePtr ground = drifts_.find(DriftKey::ground())) absorb(*b, *ground, limit);
    }
    for (const BallPtr& b : balls_)
        if (b->lump && !b->dragging && !b->supported()) shed(*b);
    endFrame(frame);
}

void Balls::move(Ball& b, double dt, double width) {
    const SurfacePtr prev = b.onSurface.lock();
    b.onSurface.reset();
    b.onBall.reset();
    b.onGround = false;
    b.v.dy -= gravity * dt;
    b.v.dx *= std::max(0.0, 1 - 0.5 * dt);
    double nx = b.p.x() + b.v.dx * dt;
    double ny = b.p.y() + b.v.dy * dt;

    if (b.v.dy <= 0) {
        // The highest drift line the ball's bottom crossed in this step; the snow on it does not
        // raise a ball.
        SurfacePtr best;
        double bestTop = 0;
        for (const SurfacePtr& s : drifts_.list()) {
            if (s->kind == Surface::Kind::ground || s->n <= 0) continue;
            const double dx = nx - s->x0;
            const double margin = s->kind == Surface::Kind::dock ? 0.5 * b.r : 0;
            if (!(-margin <= dx && dx < s->width() + margin)) continue;
            // A ball keeps resting where a window has since covered the column.
            if (s->cap(columnAt(*s, dx)) < 1 && s != prev) continue;
            const double top = s->y + 1.5;
            if (b.p.y() - b.r >= top - 0.75 && ny - b.r <= top && (!best || top > bestTop)) {
                best = s;
                bestTop = top;
            }
        }
        if (best) {
            impact(b);
            b.v.dx *= std::pow(0.06, dt);
            b.onSurface = best;
            ny = bestTop + b.r;
        }
    }
    if (ny - b.r < 0) {
        impact(b);
        b.v.dx *= std::pow(0.06, dt);
        b.onGround = true;
        ny = b.r;
    }
    if (nx < b.r) {
        if (b.lump && b.v.dx < -heapBreak) b.smash = true;
        b.v.dx = std::abs(b.v.dx) * 0.3;
        nx = b.r;
    } else if (nx > width - b.r) {
        if (b.lump && b.v.dx > heapBreak) b.smash = true;
        b.v.dx = -std::abs(b.v.dx) * 0.3;
        nx = width - b.r;
    }
    b.p = {nx, ny};
}

void Balls::impact(Ball& b) {
    if (b.thrown) {
        b.splat = true;
        b.impact = b.v;
    }
    if (b.v.dy < -(b.lump ? heapBreak : snowballBreak)) b.smash = true;
    b.v.dy = b.v.dy < -260 ? -0.18 * b.v.dy : 0;
}

void Balls::contacts() {
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < balls_.size(); ++i)
            for (std::size_t j = i + 1; j < balls_.size(); ++j)
                contact(balls_[i], balls_[j]);
}

void Balls::contact(const BallPtr& pa, const BallPtr& pb) {
    Ball& a = *pa;
    Ball& b = *pb;
    // Heaps pass through balls.
    if ((a.dragging && b.dragging) || a.lump || b.lump) return;
    const double dx = b.p.x() - a.p.x(), dy = b.p.y() - a.p.y();
    const double s = a.r + b.r;
    if (std::abs(dx) >= s || std::abs(dy) >= s || dx * dx + dy * dy >= s * s) return;
    const double dist = std::max(std::hypot(dx, dy), 0.001);
    const Vec2 n{dx / dist, dy / dist};

    // One rests on the other's curve at its horizontal offset.
    const auto sit = [&](Ball& top, const BallPtr& below) {
        top.p.setY(below->p.y() + std::sqrt(std::max(0.0, s * s - dx * dx)));
        top.v.dy = std::max(top.v.dy, below->v.dy);
        top.v.dx = below->v.dx + (top.v.dx - below->v.dx) * 0.4;
        top.onBall = below;
    };
    if (n.dy > 0.6 && !b.dragging && (a.supported() || a.dragging)) {
        sit(b, pa);
        return;
    }
    if (n.dy < -0.6 && !a.dragging && (b.supported() || b.dragging)) {
        sit(a, pb);
        return;
    }

    // They push each other apart; the held ball is not pushed.
    const double wa = a.dragging ? 0 : 1 / a.area;
    const double wb = b.dragging ? 0 : 1 / b.area;
    const double w = wa + wb;
    if (w == 0) return;
    const double overlap = s - dist;
    a.p -= QPointF(n.dx, n.dy) * (overlap * wa / w);
    b.p += QPointF(n.dx, n.dy) * (overlap * wb / w);
    const double vn = dot(b.v + a.v * -1, n);
    if (vn < 0) {
        const double j = -1.05 * vn / w;
        a.v = a.v + n * (-wa * j);
        b.v = b.v + n * (wb * j);
    }
    const Vec2 t{-n.dy, n.dx};
    const double vt = dot(b.v + a.v * -1, t);
    const double jt = -0.3 * vt / w;
    a.v = a.v + t * (-wa * jt);
    b.v = b.v + t * (wb * jt);
    if (a.dragging != b.dragging) {
        Ball& pushed = a.dragging ? b : a;
        const double speed = pushed.v.length();
        if (speed > pushCap) pushed.v = pushed.v * (pushCap / speed);
    }
}

void Balls::absorb(Ball& ball, Surface& s, float limit) {
    if (s.n <= 0) return;
    const float taken = s.rollUp(ball.p, ball.r, limit);
    if (taken > 0) ball.setArea(std::min(Ball::maxArea, ball.area + taken * CW * 0.8));
}

void Balls::shed(Ball& b) {
    b.node->setZRotation(std::clamp(b.v.dx / -5000, -0.35, 0.35));
    if (!(b.v.length() > 250 && b.area > 300 && frand() < 0.55)) return;
    const QPointF at(b.p.x() + 0.7 * rnd(-b.r, b.r), b.p.y() - 0.3 * b.r);
    const Vec2 v{0.55 * b.v.dx + rnd(-40, 40), 0.4 * b.v.dy + rnd(-30, 30)};
    if (snow_.spawnChunk(at, v, 0.35f, true, 0.05)) b.setArea(b.area - CW * 0.35 / 0.9);
}

void Balls::endFrame(const SceneFrame& frame) {
    for (std::size_t i = 0; i < balls_.size();) {
        const BallPtr b = balls_[i];
        if (b->splat) {
            splat(*b);
            continue; // the next ball moved into this place
        }
        if (b->smash) {
            burst(*b, true);
            continue;
        }
        if (!b->dragging && b->onBall.expired() && b->onGround && b->node->isHidden()) {
            // Lying hidden on the ground behind a window or the dock, it melts into the ground's drift.
            if ((b->lowT += frame.dt) > 0.35) {
                b->impact = b->v;
                splat(*b);
                continue;
            }
        } else {
            b->lowT = 0;
        }
        const QPointF d = b->p - b->node->position();
        const double d2 = QPointF::dotProduct(d, d);
        if (context_.switches.frameLog && !b->dragging && d2 > 9) {
            flog(QStringLiteral("ball jump r%1 %2,%3 at %4,%5 on %6 v %7,%8")
                     .arg(static_cast<long long>(b->r))
                     .arg(static_cast<long long>(d.x()))
                     .arg(static_cast<long long>(d.y()))
                     .arg(static_cast<long long>(b->p.x()))
                     .arg(static_cast<long long>(b->p.y()))
                     .arg(whereOf(*b))
                     .arg(static_cast<long long>(b->v.dx))
                     .arg(static_cast<long long>(b->v.dy)));
        }
        // A resting ball nudged a little eases there; anything else jumps.
        if (!b->dragging && b->supported() && b->v.length() < 160 && d2 > 2.25 && d2 < 3600)
            b->node->setPosition(b->node->position() + d * (1 - std::exp(-22 * frame.dt)));
        else
            b->node->setPosition(b->p);
        ++i;
    }
}

// ---- what happens to a ball ----

bool Balls::covered(const Ball& ball, int depth) const {
    if (ball.dragging || depth > 8) return false;
    if (const BallPtr below = ball.onBall.lock()) return covered(*below, depth + 1);
    const SurfacePtr on = ball.onSurface.lock();
    if (on && on->kind == Surface::Kind::window) {
        // Hidden by the windows listed ahead of its own: those in front of it.
        const std::vector<QRectF>& rects = drifts_.windowRects();
        const auto k =
            static_cast<std::size_t>(std::max(0, std::min(on->order, static_cast<int>(rects.size()))));
        return std::any_of(rects.begin(), rects.begin() + static_cast<std::ptrdiff_t>(k),
                           [&](const QRectF& r) { return r.contains(ball.p); });
    }
    if (on && on->kind == Surface::Kind::dock) return false;
    if ((on && on->kind == Surface::Kind::ground) || ball.onGround) {
        const std::optional<QRectF> dock = drifts_.dockRect();
        if (dock && dock->contains(ball.p)) return true;
        return std::ranges::any_of(drifts_.windowRects(),
                                   [&](const QRectF& r) { return r.contains(ball.p); });
    }
    return false;
}

void Balls::burst(Ball& ball, bool lands) {
    const int n = std::clamp(static_cast<int>(ball.area / 18), 6, 50);
    const auto mass = static_cast<float>(ball.area / n / CW * 0.9);
    for (int k = 0; k < n; ++k) {
        const double a = rnd(0, 2 * std::numbers::pi), d = rnd(0, 0.9 * ball.r);
        const double s = rnd(60, 260);
        const QPointF at = ball.p + QPointF(std::cos(a), std::sin(a)) * d;
        const Vec2 v{0.25 * ball.v.dx + std::cos(a) * s, 0.15 * ball.v.dy + 0.7 * std::sin(a) * s + 90};
        snow_.spawnChunk(at, v, mass, lands, 0.05);
    }
    remove(ball);
}

void Balls::splat(Ball& ball) {
    SurfacePtr target = ball.onSurface.lock();
    if (!target && ball.onGround) target = drifts_.find(DriftKey::ground());
    if (!target || target->n <= 0) {
        burst(ball, true);
        return;
    }
    Surface& s = *target;
    const auto total = static_cast<float>(ball.area / CW * 0.9);
    const float spray = 0.12f * total;
    const double vx = ball.impact.dx;
    const double half = std::min(std::abs(vx) * 0.012, 40.0) + std::max(1.7 * ball.r, 12.0);
    const double cx = ball.p.x() - s.x0 + std::clamp(vx * 0.012, -30.0, 30.0);
    for (const Surface::Spill& spill : s.addMound(cx, half, total - spray)) {
        const double side = spill.x < cx ? -1 : 1;
        const Vec2 v{side * rnd(20, 80) + 0.1 * vx, rnd(20, 90)};
        snow_.spawnChunk({s.x0 + spill.x, s.y + 0.6 * s.maxH}, v, spill.amount, true, 0.08);
    }

    const int k = std::clamp(static_cast<int>(ball.area / 120), 5, 16);
    const float per = spray / static_cast<float>(k);
    const double boost = std::min(ball.impact.length() / 1800, 1.0) * 140;
    for (int i = 0; i < k; ++i) {
        const double a = rnd(0.15, std::numbers::pi - 0.15);
        const double speed = rnd(60, 150) + boost;
        const QPointF at(ball.p.x() + 0.6 * rnd(-ball.r, ball.r), ball.p.y() - 0.4 * ball.r);
        snow_.spawnChunk(at, {std::cos(a) * speed + 0.18 * vx, 0.8 * std::sin(a) * speed}, per, true, 0.06);
    }
    remove(ball);
}

void Balls::remove(Ball& ball) {
    const auto it = std::ranges::find_if(balls_, [&](const BallPtr& b) { return b.get() == &ball; });
    if (it == balls_.end()) return;
    const BallPtr keep = *it; // alive to the end of this call
    for (const BallPtr& b : balls_)
        if (b->onBall.lock() == keep) b->onBall.reset();
    keep->dragging = false;
    keep->node->removeFromParent();
    balls_.erase(it);
}

// ---- the drifts' side ----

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

// ---- the pointer's side ----

BallPtr Balls::inReach(QPointF p) const {
    BallPtr best;
    double bestDist = 0;
    for (const BallPtr& b : balls_) {
        if (b->node->isHidden()) continue;
        const double d = std::hypot(b->p.x() - p.x(), b->p.y() - p.y());
        if (d <= b->r + 3 && (!best || d < bestDist)) {
            best = b;
            bestDist = d;
        }
    }
    return best;
}

BallPtr Balls::make(QPointF p, bool lump) {
    if (balls_.size() >= maxBalls) burst(*balls_.front(), true);
    return add(p, 36 * std::numbers::pi, lump);
}

BallPtr Balls::add(QPointF p, double area, bool lump) {
    const int hat = context_.random.uniformInt(0, 99) < 35 ? 1 : 0;
    SpriteNodePtr sprite = SpriteNode::make(lump ? Tex::lump() : Tex::ball());
    if (lump) sprite->setAnchorPoint({0.5, 0.6});
    sprite->setZPosition(8);
    auto ball = std::make_shared<Ball>(std::move(sprite), p, area, lump, hat);
    root()->addChild(ball->node);
    balls_.push_back(ball);
    return ball;
}

// ---- snowmen ----

void Balls::updateDecor() {
    // Roles from positions alone: 1 head, 2 body.
    std::map<const Ball*, int> role;
    for (const BallPtr& b : balls_) {
        if (b->lump) continue;
        const Ball* below = nullptr;
        bool above = false;
        for (const BallPtr& o : balls_) {
            if (o == b || o->lump) continue;
            const double dx = std::abs(b->p.x() - o->p.x()), dy = b->p.y() - o->p.y();
            if (std::hypot(dx, dy) > (b->r + o->r) * 1.15) continue;
            if (dy > 0 && dx < 0.8 * o->r) below = o.get();
            if (dy < 0 && dx < 0.8 * b->r) above = true;
        }
        if (below && !above) {
            role[b.get()] = 1;
            if (role[below] != 1) role[below] = 2;
        }
    }
    for (const BallPtr& b : balls_) {
        const auto it = role.find(b.get());
        const int r = it == role.end() ? 0 : it->second;
        if (r == 1 && b->decor != 1) context_.lesson(Lesson::snowman);
        if (r == b->decor && (r == 0 || std::abs(b->r - b->decorR) <= 0.8)) continue;
        b->node->removeAllChildren();
        b->decor = r;
        b->decorR = b->r;
        if (r == 1) SnowmanDecor::dressHead(*b->node, b->r, b->hat);
        if (r == 2) SnowmanDecor::dressBody(*b->node, b->r);
    }
}

} // namespace flurrin
