#include "scene/pointer/Pointer.h"

#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/Lesson.h"

#include <algorithm>
#include <cmath>

namespace flurrin {
namespace {

constexpr QPointF outside{-100000, -100000};
// The brush: the arrow's tip lies below and right of the pointer's hot spot.
constexpr double brushRadius = 10;
constexpr QPointF brushOffset{5, -8};
// Scooping needs a fast stroke.
constexpr double scoopSpeed = 450;

} // namespace

Pointer::Pointer(const SceneContext& context, DriftSnow& drifts, LooseSnow& snow, HeldBalls& balls)
    : context_(context)
    , drifts_(drifts)
    , snow_(snow)
    , balls_(balls)
    , shovel_(*root(), snow) {}

std::optional<QPointF> Pointer::mouse() const {
    if (mouse_.x() > -9000) return mouse_;
    return std::nullopt;
}

BallPtr Pointer::held() const {
    BallPtr b = held_.lock();
    return b && b->dragging ? b : nullptr;
}

// ---- the frame ----

void Pointer::follow(const SceneFrame& frame) {
    if (!held()) dragHist_.clear(); // it burst or splatted
    const SceneFrame::Input& input = frame.input();
    const std::optional<GrabKey> key = grabKey(input.flags);
    sampleMouse(frame);
    if (const std::optional<QPointF> m = mouse()) {
        if (context_.settings.sweep() && !held() && !key && input.buttons == 0) sweep(frame, *m);
        if (mouseVel_.length() > 80) snow_.stir(*m, mouseVel_);
    }
    shovel_.update(frame.dt, frame.t, mouse(), mouseVel_.dx);
    keyGrab(frame, key);
}

void Pointer::sampleMouse(const SceneFrame& frame) {
    const std::optional<QPointF> m = frame.pointerOnDisplay();
    if (!m) {
        mouseVel_ = {};
        mouse_ = outside;
        return;
    }
    // The first frame over the display has no speed, however fast the pointer came in.
    if (mouse()) {
        const QPointF d = (*m - mouse_) / frame.dt;
        mouseVel_ = mouseVel_ * 0.6 + Vec2{d.x(), d.y()} * 0.4;
    } else {
        mouseVel_ = {};
    }
    mouse_ = *m;
}

void Pointer::keyGrab(const SceneFrame& frame, std::optional<GrabKey> key) {
    if (!key) {
        optionHeldT_ = 0;
        if (optionGrab_) {
            optionGrab_ = false;
            if (held()) releaseDragBall();
        }
        return;
    }
    optionHeldT_ += frame.dt;
    if (optionGrab_) {
        if (!held())
            optionGrab_ = false;
        else if (const std::optional<QPointF> m = mouse())
            moveDragBall(*m);
        return;
    }
    // A grab begins only while the pointer moves through snow with the key held.
    const std::optional<QPointF> m = mouse();
    if (!(optionHeldT_ > 0.15 && !held() && frame.input().buttons == 0 && m && mouseVel_.length() > 25 &&
          snowNear(*m)))
        return;
    BallPtr ball = balls_.inReach(*m);
    if (!ball) ball = makeBall(*m, *key == GrabKey::option);
    if (!ball) return;
    startDrag(ball, *m);
    optionGrab_ = true;
}

void Pointer::step(const SceneFrame& frame) {
    bool want = false;
    if (held()) {
        want = true;
    } else if (const std::optional<QPointF> m = mouse();
               m && frame.input().buttons == 0 && !frame.overview && !frame.desktopHidden) {
        if (balls_.inReach(*m))
            want = true;
        else if (grabKey(frame.input().flags))
            want = snowNear(*m);
    }
    if (want == interested_) return;
    interested_ = want;
    if (want && !held() && context_.mitten) context_.mitten(false);
}

void Pointer::setGarlandOnly(bool on) {
    SceneFeature::setGarlandOnly(on);
    if (on) interested_ = false; // the host lets the pointer go
}

// ---- the snow under the pointer ----

bool Pointer::snowNear(QPointF p) const {
    for (const SurfacePtr& sp : drifts_.list()) {
        const Surface& s = *sp;
        if (s.n <= 0) continue;
        if (!(s.x0 - 6 <= p.x() && p.x() <= s.x0 + s.width() + 6 && s.y - 8 <= p.y() &&
              p.y() <= s.y + s.maxH + 10))
            continue;
        // Four columns to each side of the one under the point, counted in columns: measured in scene x
        // they would shift by one where the drift starts at a fractional x.
        const auto c = static_cast<int>(std::trunc((p.x() - s.x0) / CW));
        for (int i = std::max(0, c - 4); i <= std::min(s.n - 1, c + 4); ++i) {
            const float v = s.visible(i);
            if (v > 1.5f && p.y() <= s.y + v + 8) return true;
        }
    }
    return false;
}

void Pointer::sweep(const SceneFrame& frame, QPointF p) {
    const QPointF c = p + brushOffset;
    for (const SurfacePtr& sp : drifts_.list()) {
        Surface& s = *sp;
        if (s.n <= 0 || s.x0 > c.x() + brushRadius || c.x() - brushRadius > s.x0 + s.width() ||
            s.y > c.y() + brushRadius || c.y() - brushRadius > s.y + s.maxH)
            continue;
        if (s.kind == Surface::Kind::window)
            brush(s, p);
        else if (mouseVel_.length() > scoopSpeed)
            scoop(s, p, frame.t);
    }
}

void Pointer::brush(Surface& s, QPointF p) {
    const QPointF c = p + brushOffset;
    const float removed = s.brushOff(c, brushRadius);
    if (removed <= 0.02f) return;
    // The brushed snow flies up; a still pointer scatters it to both sides.
    const int n = std::clamp(static_cast<int>(removed / 1.5f), 1, 10);
    const double speed = mouseVel_.length();
    for (int i = 0; i < n; ++i) {
        const double f = frand();
        const double side = speed >= 40 ? 0 : (f < 0.5 ? -rnd(80, 160) : rnd(80, 160));
        const Vec2 v{0.5 * mouseVel_.dx + rnd(-40, 40) + side,
                     std::max(0.4 * mouseVel_.dy, 50.0) + rnd(40, 150)};
        const QPointF at(c.x() + rnd(-8, 8), std::max(s.y + 1, p.y() - 18 + rnd(0, 4)));
        snow_.spawnChunk(at, v, removed / static_cast<float>(n), true, 0.22);
    }
}

void Pointer::scoop(Surface& s, QPointF p, double t) {
    // Everything above the shovel's blade goes.
    const auto blade = static_cast<float>(std::max(0.0, p.y() - 18 - s.y));
    const float removed = s.cutDown(p.x() + 4 - 14, p.x() + 4 + 14, blade);
    if (removed <= 0.02f) return;
    shovel_.scoop(removed, s.y, t, p, mouseVel_);
}

// ---- balls in hand ----

BallPtr Pointer::makeBall(QPointF p, bool lump) {
    if (!snowNear(p)) return nullptr;
    BallPtr ball = balls_.make(p, lump);
    dragAbsorb(*ball); // it takes the snow it was made from
    context_.lesson(lump ? Lesson::heap : Lesson::ball);
    return ball;
}

void Pointer::dragAbsorb(Ball& b) {
    for (const SurfacePtr& sp : drifts_.list()) {
        Surface& s = *sp;
        if (s.n <= 0 || s.x0 > b.p.x() + b.r || b.p.x() - b.r > s.x0 + s.width() ||
            b.p.y() - b.r > s.y + s.maxH + 2 || s.y > b.p.y() + b.r)
            continue;
        // A held ball packs what it scrapes up more densely than a rolling one.
        const float taken = s.scrapeUnder(b.p, b.r);
        if (taken > 0) b.setArea(std::min(Ball::maxArea, b.area + taken * CW * 0.85));
    }
}

void Pointer::startDrag(const BallPtr& ball, QPointF p) {
    held_ = ball;
    ball->dragging = true;
    ball->v = {};
    ball->onSurface.reset();
    ball->onBall.reset();
    ball->onGround = false;
    grabOffset_ = {ball->p.x() - p.x(), ball->p.y() - p.y()};
    dragHist_ = {{ball->p, context_.clock.media()}};
    if (context_.mitten) context_.mitten(true);
}

void Pointer::moveDragBall(QPointF p) {
    const BallPtr b = held();
    if (!b) return;
    const double x = std::min(std::max(p.x() + grabOffset_.dx, b->r), context_.size.width() - b->r);
    const double y = std::max(p.y() + grabOffset_.dy, b->r);
    const Vec2 offset{x - b->p.x(), y - b->p.y()};
    b->p = {x, y};
    b->node->setPosition(b->p);
    // A stack moves with its base.
    for (const BallPtr& o : balls_.all())
        if (!o->dragging && o->onBall.lock() == b) balls_.carry(*o, offset);
    dragHist_.push_back({b->p, context_.clock.media()});
    if (dragHist_.size() > 10) dragHist_.pop_front();
    dragAbsorb(*b);
}

void Pointer::releaseDragBall() {
    const BallPtr b = held();
    if (!b) return;
    if (interested_ && context_.mitten) context_.mitten(false);

    // The pointer must still be moving at the release for a throw.
    const double now = context_.clock.media();
    Vec2 v;
    if (!dragHist_.empty() && now - dragHist_.back().time < 0.08) {
        const Sample& last = dragHist_.back();
        const auto first =
            std::ranges::find_if(dragHist_, [&](const Sample& s) { return last.time - s.time < 0.1; });
        const double span = last.time - first->time;
        if (span > 0.005) v = Vec2{last.p.x() - first->p.x(), last.p.y() - first->p.y()} * (1 / span);
    }
    const double speed = v.length();
    if (speed > maxThrow) v = v * (maxThrow / speed);

    // A ball let go half inside a drift starts on top of it instead of falling through.
    for (const SurfacePtr& sp : drifts_.list()) {
        const Surface& s = *sp;
        if (s.kind == Surface::Kind::ground || s.n <= 0) continue;
        const double dx = b->p.x() - s.x0;
        if (dx < 0 || dx >= s.width()) continue;
        const int i = std::min(s.n - 1, static_cast<int>(dx / CW));
        if (s.cap(i) < 1) continue;
        if (s.kind == Surface::Kind::window && s.y > b->p.y()) continue;
        const double top = s.y + 1.5;
        if (b->p.y() - b->r < top) {
            b->p.setY(top + b->r);
            break;
        }
    }
    b->v = v;
    if (speed >= 400) context_.lesson(Lesson::heap); // a throw
    b->thrown = b->lump;                             // a heap let go splats where it lands
    b->dragging = false;
    held_.reset();
    dragHist_.clear();

    // Let go gently just above a ball, it drops straight on to it.
    if (speed >= 400) return;
    for (const BallPtr& o : balls_.all()) {
        if (o == b) continue;
        if (o->p.y() < b->p.y() && std::abs(o->p.x() - b->p.x()) < 0.8 * o->r &&
            (b->p.y() - b->r) - (o->p.y() + o->r) < 40) {
            b->p.setX(o->p.x());
            b->v.dx = 0;
            break;
        }
    }
}

// ---- events ----

bool Pointer::pointer(PointerPhase phase, const PointerEvent& event) {
    const QPointF p = event.location;
    switch (phase) {
    case PointerPhase::down: {
        optionGrab_ = false; // a click takes over from a key grab
        if (const BallPtr ball = balls_.inReach(p)) {
            if (event.clickCount >= 2) {
                balls_.burst(*ball, true);
                context_.lesson(Lesson::burst);
            } else {
                startDrag(ball, p);
            }
            return true;
        }
        const std::optional<GrabKey> key = grabKey(modifierFlags(event.modifiers));
        const BallPtr ball = key ? makeBall(p, *key == GrabKey::option) : nullptr;
        if (!ball) return false;
        startDrag(ball, p);
        return true;
    }
    case PointerPhase::rightDown:
        if (const BallPtr ball = balls_.inReach(p)) {
            balls_.burst(*ball, true);
            return true;
        }
        return false;
    case PointerPhase::dragged:
        if (!held() || optionGrab_) return false;
        moveDragBall(p);
        return true;
    case PointerPhase::up:
        if (!held() || optionGrab_) return false;
        releaseDragBall();
        return true;
    }
    return false;
}

} // namespace flurrin
