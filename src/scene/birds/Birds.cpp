#include "scene/birds/Birds.h"

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/SceneSwitches.h"
#include "scene/birds/BirdArt.h"
#include "sprite/Action.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin {
namespace {

constexpr double scareDistance = 110; // the pointer closer than this scares a sitting bird
constexpr double moveTolerance = 4;   // a window moved further than this scares its birds
constexpr QPointF farAway{-100000, -100000};

long long whole(double v) {
    return static_cast<long long>(std::trunc(v));
}

int columnAt(const Surface& s, double x) {
    return std::clamp(static_cast<int>(std::trunc(x / CW)), 0, s.n - 1);
}

template <typename Pred> bool anyColumn(const Surface& s, Pred pred) {
    for (int c = 0; c < s.n; ++c)
        if (pred(s.height(c), s.cap(c))) return true;
    return false;
}

template <typename T> const T& pick(const std::vector<T>& from, RandomSource& random) {
    return from[static_cast<std::size_t>(random.uniformInt(0, static_cast<std::int64_t>(from.size()) - 1))];
}

} // namespace

Birds::Birds(const SceneContext& context, const DriftList& drifts, LooseSnow& snow)
    : drifts_(drifts)
    , snow_(snow)
    , settings_(context.settings)
    , random_(context.random)
    , debug_(context.switches.debug)
    , size_(context.size) {}

void Birds::debugLine(const QString& text) const {
    if (debug_) printDiagnostic(text);
}

std::optional<double> Birds::perch(const Surface& s, double x) {
    if (s.n <= 0) return std::nullopt;
    return s.y + s.visible(columnAt(s, x)) - 1;
}

bool Birds::busy() const {
    return std::ranges::any_of(birds_, [](const auto& b) { return b->state != Bird::State::sitting; });
}

bool Birds::handle(const SceneCommand& command) {
    if (!std::holds_alternative<command::CallBirds>(command)) return false;
    callBirds();
    return true;
}

void Birds::setOverview(bool showing) {
    alpha_ = showing ? 0 : 1;
    for (const auto& b : birds_)
        b->node->setAlpha(alpha_);
}

void Birds::step(const SceneFrame& frame) {
    size_ = frame.size;
    mouse_ = frame.pointerOnDisplay().value_or(farAway);
    if (nextBirds_ == 0) nextBirds_ = frame.t + random_.uniform(150, 240);
    if (birds_.empty() && settings_.birds() && frame.t >= nextBirds_) {
        nextBirds_ = frame.t + random_.uniform(360, 720);
        callBirds();
    }
    for (std::size_t i = 0; i < birds_.size();) {
        Bird& b = *birds_[i];
        b.timer += frame.dt;
        if (!move(b, frame.dt)) {
            b.node->removeFromParent();
            birds_.erase(birds_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        b.node->setPosition(b.p);
        ++i;
    }
}

SurfacePtr Birds::liveSurface(const Bird& bird) const {
    SurfacePtr s = bird.surface.lock();
    if (!s || std::ranges::find(drifts_.list(), s) == drifts_.list().end()) return nullptr;
    return s;
}

bool Birds::move(Bird& b, double dt) {
    switch (b.state) {
    case Bird::State::arriving:
        if (const SurfacePtr s = liveSurface(b)) {
            arrive(b, *s, dt);
        } else {
            b.state = Bird::State::leaving;
            b.fly();
        }
        return true;
    case Bird::State::sitting:
        if (const SurfacePtr s = liveSurface(b))
            sit(b, *s, dt);
        else
            flyAway(b, b.p);
        return true;
    case Bird::State::leaving:
        b.v.dy += 260 * dt; // it climbs ever faster
        b.p += QPointF(b.v.dx * dt, b.v.dy * dt);
        return !(b.p.y() > size_.height() + 40 || b.p.x() < -40 || b.p.x() > size_.width() + 40);
    }
    return true;
}

void Birds::arrive(Bird& b, const Surface& s, double dt) {
    const std::optional<double> y = perch(s, b.localX);
    if (!y) {
        // The drift lost its columns: nowhere to sit.
        b.state = Bird::State::leaving;
        b.fly();
        return;
    }
    const QPointF target(s.x0 + b.localX, *y);
    const Vec2 d{target.x() - b.p.x(), target.y() - b.p.y()};
    const double dist = d.length();
    if (dist < 5) {
        b.p = target;
        b.state = Bird::State::sitting;
        debugLine(QStringLiteral("bird sat %1,%2").arg(whole(b.p.x())).arg(whole(b.p.y())));
        b.lastSurfacePos = {s.x0, s.y};
        b.land();
        return;
    }
    const double speed = std::min(dist * 1.6 + 90, 280.0);
    const Vec2 wanted = d * (speed / std::max(dist, 0.001));
    const double k = std::min(4 * dt, 1.0);
    b.v = b.v + Vec2{wanted.dx - b.v.dx, wanted.dy - b.v.dy} * k;
    b.p += QPointF(b.v.dx * dt, b.v.dy * dt);
    b.face(b.v.dx);
}

void Birds::sit(Bird& b, const Surface& s, double dt) {
    if (s.n <= 0 || s.cap(columnAt(s, b.localX)) <= Surface::hiddenCap) {
        // The spot is now under another window.
        flyAway(b, b.p);
        return;
    }
    const bool windowMoved = s.kind == Surface::Kind::window &&
                             QLineF(QPointF(s.x0, s.y), b.lastSurfacePos).length() > moveTolerance;
    if (windowMoved || QLineF(mouse_, b.p).length() < scareDistance || b.timer > b.life) {
        flyAway(b, mouse_);
        return;
    }
    b.nextMove -= dt;
    if (b.nextMove <= 0) {
        b.nextMove = random_.uniform(0.5, 2.2);
        const double r = frand();
        if (r < 0.45) {
            b.node->run(Action::sequence({Action::setTexture(BirdArt::peck()), Action::wait(0.18),
                                          Action::setTexture(BirdArt::sit()), Action::wait(0.12),
                                          Action::setTexture(BirdArt::peck()), Action::wait(0.15),
                                          Action::setTexture(BirdArt::sit())}));
        } else if (r < 0.75) {
            const double nx = std::max(std::min(b.localX + rnd(-9, 9), s.width() - 10), 10.0);
            b.face(nx - b.localX);
            b.localX = nx;
            b.hop = 1;
        } else {
            b.node->setXScale(-b.node->xScale());
        }
    }
    // A hop is a 5 pt arc lasting 0.2 s; the bird follows its drift as the snow grows or melts.
    b.hop = std::max(b.hop - 5 * dt, 0.0);
    b.p = {s.x0 + b.localX, *perch(s, b.localX) + std::sin(b.hop * std::numbers::pi) * 5};
}

void Birds::callBirds() {
    std::vector<SurfacePtr> wide, snowy;
    SurfacePtr ground;
    for (const SurfacePtr& s : drifts_.list()) {
        if (s->kind == Surface::Kind::ground) {
            if (!ground) ground = s;
            continue;
        }
        if (s->width() <= 80 || !anyColumn(*s, [](float, float cap) { return cap > 3; })) continue;
        wide.push_back(s);
        if (anyColumn(*s, [](float h, float cap) { return h > 3 && cap > 3; })) snowy.push_back(s);
    }
    const SurfacePtr s = !snowy.empty() ? pick(snowy, random_) : !wide.empty() ? pick(wide, random_) : ground;
    if (!s) return;

    const auto count = 1 + random_.uniformInt(0, 2);
    std::vector<int> columns;
    for (int c = 0; c < s->n; ++c)
        if (s->height(c) > 2 && s->cap(c) > 2) columns.push_back(c);
    if (columns.empty()) {
        for (int c = 0; c < s->n; ++c)
            if (s->cap(c) > 2) columns.push_back(c);
    }
    if (columns.empty()) return;
    const double base = pick(columns, random_) * CW;
    const bool fromRight = random_.uniformInt(0, 1) == 1;

    // The flock comes in from one side, one behind another, and spreads along the drift toward the
    // side it came from.
    for (std::int64_t k = 0; k < count; ++k) {
        double off = static_cast<double>(k) * rnd(16, 26);
        if (!fromRight) off = -off;
        const double localX = std::max(std::min(base + off, s->width() - 10), 10.0);
        const double sx =
            fromRight ? size_.width() + 30 + 40 * static_cast<double>(k) : -30 - 40 * static_cast<double>(k);
        const double sy = size_.height() * rnd(0.55, 0.9);
        auto b = std::make_unique<Bird>(QPointF(sx, sy), s, localX, random_);
        debugLine(QStringLiteral("bird -> %1 at %2,%3 from %4,%5")
                      .arg(s->key.text())
                      .arg(whole(s->x0 + localX))
                      .arg(whole(s->y))
                      .arg(whole(sx))
                      .arg(whole(sy)));
        b->timer = -0.4 * static_cast<double>(k); // later birds of the flock may stay slightly longer
        b->node->setAlpha(alpha_);
        root()->addChild(b->node);
        birds_.push_back(std::move(b));
    }
}

void Birds::flyAway(Bird& b, QPointF from) {
    debugLine(QStringLiteral("bird away t=%1 mouse %2")
                  .arg(whole(b.timer))
                  .arg(whole(QLineF(mouse_, b.p).length())));
    b.state = Bird::State::leaving;
    const double speed = rnd(180, 260);
    b.v = {from.x() < b.p.x() ? speed : -speed, rnd(140, 220)};
    b.face(b.v.dx);
    b.fly();
    // The snow thrown up falls back onto the drift the bird sat on.
    for (int k = 0; k < 4; ++k) {
        const double px = b.p.x() + rnd(-5, 5);
        const double vx = rnd(-50, 50), vy = rnd(30, 90);
        snow_.spawnChunk({px, b.p.y() + 2}, {vx, vy}, 0.15f, true, 0.05);
    }
}

} // namespace flurrin
