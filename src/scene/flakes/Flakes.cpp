#include "scene/flakes/Flakes.h"

#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/SceneSwitches.h"
#include "scene/art/Tex.h"

#include <algorithm>
#include <cmath>

namespace flurrin {
namespace {

double fract(double u) {
    return u - std::floor(u);
}

} // namespace

Flakes::Flakes(const SceneContext& context, DriftLanding& landing)
    : context_(context)
    , landing_(landing) {}

void Flakes::step(const SceneFrame& frame) {
    if (!started_) {
        started_ = true;
        if (frame.snowfall) prefillAir(frame);
    }
    if (!frame.garlandOnly) spawn(frame);
    move(frame);
}

void Flakes::setGarlandOnly(bool on) {
    SceneFeature::setGarlandOnly(on);
    if (on) return;
    // The flakes fall afresh.
    while (!flakes_.empty())
        removeFlake(flakes_.size() - 1);
}

SceneFeature::DebugSegment Flakes::debugSegment() const {
    DebugSegment segment;
    segment.count = QStringLiteral("flakes %1").arg(flakes_.size());
    return segment;
}

void Flakes::prefillAir(const SceneFrame& frame) {
    const WeatherParams& p = frame.weather;
    const double w = frame.size.width(), h = frame.size.height();
    const double fill = std::trunc(w * p.rate / 1000 * h / p.fall * 0.65);
    const int n = static_cast<int>(std::clamp(fill, 0.0, static_cast<double>(p.cap)));
    for (int i = 0; i < n; ++i)
        newFlake(frame, rnd(0, h));
}

void Flakes::spawn(const SceneFrame& frame) {
    if (!frame.snowfall) {
        spawnAcc_ = 0;
        return;
    }
    const WeatherParams& p = frame.weather;
    spawnAcc_ += p.rate * frame.size.width() / 1000 * frame.dt;
    // Flakes owed beyond the cap are dropped, not kept.
    while (spawnAcc_ >= 1) {
        spawnAcc_ -= 1;
        if (fallingFlakes() < p.cap) newFlake(frame, std::nullopt);
    }
}

SpriteNodePtr Flakes::takeSprite() {
    if (!pool_.empty()) {
        SpriteNodePtr sprite = std::move(pool_.back());
        pool_.pop_back();
        sprite->setHidden(false);
        return sprite;
    }
    SpriteNodePtr sprite = SpriteNode::make(Tex::flake());
    sprite->setZPosition(10);
    root()->addChild(sprite);
    return sprite;
}

void Flakes::newFlake(const SceneFrame& frame, std::optional<double> y) {
    const WeatherParams& p = frame.weather;
    Flake f(takeSprite());
    f.depth = frand();
    f.size = p.size + p.sizeDepth * f.depth;
    // Far flakes never land; middle ones land on window tops, the dock and the ground; near ones
    // pass in front of windows.
    f.lands = f.depth > 0.32;
    f.roofs = f.depth <= 0.6;
    f.roofBoost = 2.7f;
    f.mass = static_cast<float>(f.size * 0.22 + 0.55);
    f.phase = rnd(0, 6.283);
    f.freq = rnd(0.22, 0.5);
    f.baseAlpha = f.depth * 0.18 + 0.82;

    const Band band = entryBand(frame, f.depth);
    // The golden-ratio sequence spreads successive flakes evenly; the jitter hides its pattern.
    xSeq_ = fract(xSeq_ + 0.6180339887);
    const double jitter = rnd(-0.025, 0.025);
    f.p = {band.xmin + fract(xSeq_ + jitter + 1) * (band.xmax - band.xmin),
           y ? *y : frame.size.height() + rnd(4, 30)};
    f.node->setSize({1.5 * f.size, 1.5 * f.size});

    if (p.soft)
        makeSoft(f, p, band, y ? std::nullopt : std::optional<double>(frame.size.height()));
    else
        makeHard(f, p);
    f.node->setAlpha(f.baseAlpha);
    f.node->setPosition(f.p);
    if (context_.switches.testStars && context_.settings.stars() && frand() < 1.0 / 6) makeStar(f);
    flakes_.push_back(std::move(f));
}

Flakes::Band Flakes::entryBand(const SceneFrame& frame, double depth) const {
    // Flakes start far enough upwind to reach every column.
    const double wind = frame.wind;
    const double vf = std::max((depth * 0.75 + 0.45) * frame.weather.fall, 10.0);
    const double drift = std::min(frame.size.height() / vf * std::abs(wind) * 0.9, 900.0);
    return {wind > 0 ? -drift : 0, wind < 0 ? frame.size.width() + drift : frame.size.width()};
}

void Flakes::makeHard(Flake& f, const WeatherParams& p) {
    if (f.depth > 0.8 && frand() < p.crystalChance) makeCrystal(f, rnd(13, 19), Flake::Kind::crystal);
}

void Flakes::makeSoft(Flake& f, const WeatherParams& p, Band band, std::optional<double> top) {
    f.kind = Flake::Kind::soft;
    f.phase2 = rnd(0, 6.283);
    f.mass = static_cast<float>((f.size * 0.22 + 0.55) * p.softMass);
    // Every run of ten soft flakes covers the ten tenths of the band once each.
    if (softBins_.empty()) {
        softBins_ = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (std::size_t i = softBins_.size() - 1; i > 0; --i) {
            const auto j =
                static_cast<std::size_t>(context_.random.uniformInt(0, static_cast<std::int64_t>(i)));
            std::swap(softBins_[i], softBins_[j]);
        }
    }
    const int bin = softBins_.back();
    softBins_.pop_back();
    f.p.setX(band.xmin + (band.xmax - band.xmin) * (frand() + bin) / 10);
    SpriteNode& sprite = *f.node;
    if (frand() < p.bokehChance) {
        f.kind = Flake::Kind::bokeh;
        f.lands = false;
        f.mass = 0;
        f.depth = 1;
        const double s = rnd(15, 21);
        f.size = s / 1.5;
        sprite.setSize({s, s});
        sprite.setTexture(Tex::bokeh());
        f.baseAlpha = rnd(0.42, 0.55);
        f.speed = p.fall * rnd(1.55, 1.85);
        f.amp = rnd(12, 20);
        f.freq = rnd(0.6, 0.95);
        sprite.setZPosition(12);
        // A disc entering from above starts wholly above the scene.
        if (top) f.p.setY(*top + s);
        return;
    }
    f.baseAlpha = f.depth * 0.42 + 0.58;
    f.speed = (f.depth * 0.55 + 0.62) * p.fall * rnd(0.85, 1.15);
    f.amp = (f.depth * 10 + 4) * p.sway;
    f.freq = rnd(0.9, 1.9);
    if (f.depth > 0.72 && frand() < p.crystalChance) makeCrystal(f, rnd(15, 22), Flake::Kind::softCrystal);
}

void Flakes::makeStar(Flake& f) {
    SpriteNode& sprite = *f.node;
    f.kind = Flake::Kind::star;
    sprite.setZPosition(10);
    f.depth = std::max(f.depth, 0.55);
    f.lands = true;
    f.mass = 0;
    f.baseAlpha = 1;
    f.freq = rnd(0.4, 0.9);
    const double s = rnd(10, 14);
    sprite.setTexture(Tex::star());
    sprite.setSize({s, s});
    sprite.setZRotation(rnd(0, 1.2));
    if (frand() < 0.6) {
        sprite.setColor(QColor::fromRgbF(1, 0.84f, 0.42f, 1));
        sprite.setColorBlendFactor(0.55);
    }
}

void Flakes::makeCrystal(Flake& f, double size, Flake::Kind kind) {
    SpriteNode& sprite = *f.node;
    f.kind = kind;
    sprite.setZRotation(rnd(0, 6.283));
    sprite.setSize({size, size});
    sprite.setTexture(Tex::crystals()[static_cast<std::size_t>(context_.random.uniformInt(0, 2))]);
    f.baseAlpha = rnd(0.88, 1);
    f.spin = rnd(0.15, 0.45);
    if (frand() < 0.5) f.spin = -f.spin;
    f.tumble = rnd(0.2, 0.4);
}

bool Flakes::spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) {
    if (chunkCount_ >= chunkLimit) return false;
    Flake f(takeSprite());
    f.kind = Flake::Kind::chunk;
    f.p = p;
    f.v = v;
    f.mass = mass;
    f.lands = lands;
    f.noLand = noLand;
    // From 2.36 pt for a puff to 7 pt for a lump of mass 9 or more.
    f.size = std::min(std::sqrt(std::max(static_cast<double>(mass), 0.01)) * 1.6 + 2.2, 7.0);
    f.baseAlpha = 1;
    f.node->setSize({1.5 * f.size, 1.5 * f.size});
    f.node->setAlpha(1);
    f.node->setPosition(p);
    flakes_.push_back(std::move(f));
    ++chunkCount_;
    return true;
}

void Flakes::stir(QPointF p, Vec2 velocity) {
    constexpr double reach = 55;
    for (Flake& f : flakes_) {
        if (f.isChunk() || f.settleT >= 0) continue;
        const double dx = f.p.x() - p.x(), dy = f.p.y() - p.y();
        if (std::abs(dx) > reach || std::abs(dy) > reach) continue;
        const double d = std::hypot(dx, dy);
        if (d > reach) continue;
        const double k = (1 - d / reach) * 0.05;
        f.v.dx = std::clamp(f.v.dx + velocity.dx * k, -400.0, 400.0);
        f.v.dy = std::clamp(f.v.dy + velocity.dy * k, -400.0, 400.0);
    }
}

void Flakes::spawnPowder(const SceneFrame& frame, QPointF p, Vec2 v) {
    newFlake(frame, p.y());
    Flake& f = flakes_.back();
    // A test star stays what it is; an out-of-focus disc makes no powder.
    if (f.kind == Flake::Kind::star) return;
    if (f.kind == Flake::Kind::bokeh) {
        removeFlake(flakes_.size() - 1);
        return;
    }
    const double dx = rnd(-6, 6), dy = rnd(0, 6);
    f.p = p + QPointF(dx, dy);
    f.v = v;
    f.powder = true;
    ++powderCount_;
    f.noLand = 0.25;
    f.node->setPosition(f.p);
}

void Flakes::burst(double x0, double width, double y, double top, int count) {
    for (int k = 0; k < count; ++k) {
        Flake f(takeSprite());
        f.depth = rnd(0.45, 1);
        f.size = f.depth * 3.8 + 4.8;
        f.lands = true;
        f.mass = static_cast<float>(f.size * 0.22 + 0.55) * 2.4f;
        f.phase = rnd(0, 6.283);
        f.freq = rnd(0.6, 1.8);
        f.baseAlpha = f.depth * 0.3 + 0.7;
        const double x = x0 + rnd(0, width);
        f.p = {x, std::min(y + rnd(30, 340), top)};
        f.node->setSize({1.5 * f.size, 1.5 * f.size});
        f.node->setAlpha(f.baseAlpha);
        f.node->setPosition(f.p);
        flakes_.push_back(std::move(f));
    }
}

void Flakes::removeFlake(std::size_t i) {
    Flake& f = flakes_[i];
    if (f.isChunk()) --chunkCount_;
    if (f.powder) {
        --powderCount_;
        f.powder = false;
    }
    // A pooled sprite comes back plain, whatever the flake made of it.
    SpriteNode& sprite = *f.node;
    sprite.setHidden(true);
    sprite.removeAllActions();
    sprite.setTexture(Tex::flake());
    sprite.setZRotation(0);
    sprite.setXScale(1);
    sprite.setYScale(1);
    sprite.setColor(Qt::white);
    sprite.setColorBlendFactor(0);
    sprite.setZPosition(10);
    pool_.push_back(std::move(f.node));
    if (i + 1 != flakes_.size()) flakes_[i] = std::move(flakes_.back());
    flakes_.pop_back();
}

void Flakes::move(const SceneFrame& frame) {
    const double w = frame.size.width(), h = frame.size.height();
    const double damp = std::pow(0.15, frame.dt); // an extra push loses 85 % per second
    for (std::size_t i = 0; i < flakes_.size();) {
        Flake& f = flakes_[i];
        if (f.settleT >= 0) {
            const Rest rest = lie(f, frame.dt, frame.t);
            if (rest == Rest::over) {
                removeFlake(i);
                continue;
            }
            if (rest == Rest::lies) {
                ++i;
                continue;
            }
        }
        const double y0 = f.p.y();
        fly(f, frame, damp);
        if (land(f, frame.dt, y0, w)) {
            ++i;
            continue;
        }
        if (f.p.y() < -12 || f.p.x() < -1000 || f.p.x() > w + 1000 || (f.isChunk() && f.p.y() > h + 400)) {
            removeFlake(i);
            continue;
        }
        f.node->setPosition(f.p);
        ++i;
    }
}

Flakes::Rest Flakes::lie(Flake& f, double dt, double t) {
    SpriteNode& sprite = *f.node;
    if (const SurfacePtr s = f.rest.lock()) {
        if (!landing_.holds(*s)) {
            // The drift went away under the flake: it falls again.
            f.rest.reset();
            f.settleT = -1;
            f.noLand = 0.12;
            f.v = {};
            sprite.setAlpha(f.baseAlpha);
            return Rest::falls;
        }
        f.p = {s->x0 + f.restOff.dx, s->y + f.restOff.dy};
        sprite.setPosition(f.p);
        const auto c = static_cast<long>(std::trunc(f.restOff.dx / CW));
        const bool covered = c >= 0 && c < s->n && s->cap(static_cast<int>(c)) < 0.5f;
        sprite.setHidden(s->node->alpha() < 0.05 || covered);
    }
    f.settleT += dt;
    const bool star = f.kind == Flake::Kind::star;
    const double life = star ? 4.5 : f.isChunk() ? 1.6 : 0.8;
    if (f.settleT > life) return Rest::over;
    if (star)
        sprite.setAlpha((std::sin(6 * t + f.phase) * 0.35 + 0.65) * std::min((4.5 - f.settleT) / 1.2, 1.0));
    else
        sprite.setAlpha((1 - f.settleT / life) * f.baseAlpha);
    return Rest::lies;
}

void Flakes::fly(Flake& f, const SceneFrame& frame, double damp) {
    const WeatherParams& p = frame.weather;
    const double wind = frame.wind, dt = frame.dt, t = frame.t;
    SpriteNode& sprite = *f.node;
    if (f.isChunk()) {
        f.v.dx += (0.4 * wind - f.v.dx) * std::min(0.6 * dt, 1.0);
        f.v.dy -= 820 * dt;
        f.p += QPointF(f.v.dx * dt, f.v.dy * dt);
    } else if (!f.movesSoftly()) {
        double vy = (f.depth * 0.75 + 0.45) * p.fall;
        if (f.kind == Flake::Kind::star) {
            vy *= 0.6;
            sprite.setZRotation(sprite.zRotation() + (f.phase > 3.14 ? 0.9 : -0.9) * dt);
            sprite.setAlpha(std::sin(5 * t + f.phase) * 0.3 + 0.7);
        }
        const double sway = std::sin(t * f.freq + f.phase) * (f.depth * 8 + 3);
        const double vx = sway * p.sway + wind * (f.depth * 0.6 + 0.55);
        f.p += QPointF((vx + f.v.dx) * dt, (f.v.dy - vy) * dt);
        f.v = f.v * damp;
        if (f.kind == Flake::Kind::crystal) {
            sprite.setZRotation(sprite.zRotation() + f.spin * dt);
            sprite.setXScale(1 - std::abs(std::sin(t * 0.6 * f.freq + f.phase)) * f.tumble);
        }
    } else {
        const double a = f.freq * t + f.phase;
        const double swayV = (std::cos(a) + 0.6 * std::cos(2.3 * a + f.phase2)) * f.freq * f.amp;
        const double gustV =
            std::sin(f.p.x() * 0.004 + t * 0.21 + 1.1) * p.gust * std::cos(f.p.y() * 0.0035 - t * 0.13);
        const double vx = (f.depth * 0.6 + 0.55) * wind + swayV + (f.depth * 0.5 + 0.5) * gustV;
        f.p += QPointF((vx + f.v.dx) * dt, (f.v.dy - (std::sin(2 * a) * 0.14 + 1) * f.speed) * dt);
        f.v = f.v * damp;
        if (f.spin != 0) sprite.setZRotation(sprite.zRotation() + f.spin * dt);
        if (f.tumble > 0) sprite.setXScale(1 - std::abs(std::sin(t * 0.6 * f.freq + f.phase2)) * f.tumble);
    }
}

bool Flakes::land(Flake& f, double dt, double y0, double width) {
    bool mayLand = true;
    if (f.noLand > 0) {
        f.noLand -= dt;
        mayLand = false;
    }
    if (mayLand && f.lands && f.p.y() < y0) {
        if (const auto hit = landing_.findLanding(f.p.x(), y0, f.p.y(), f.roofs)) {
            const Surface& s = *hit->surface;
            if (f.mass > 0) {
                const float boost = s.kind == Surface::Kind::window ? f.roofBoost : 1.0f;
                landing_.deposit(*hit, f.mass * boost);
            }
            if (f.isChunk()) f.mass = 0;
            f.p.setY(hit->top);
            f.settleT = 0;
            f.rest = hit->surface;
            f.restOff = {f.p.x() - s.x0, hit->top - s.y};
            f.node->setPosition(f.p);
            return true;
        }
    }
    // A lump that falls where no drift is still lies on the ground for a moment.
    if (f.isChunk() && f.lands && f.noLand <= 0 && y0 > 2 && f.p.y() <= 2 && f.p.x() > 0 && f.p.x() < width) {
        f.p.setY(2);
        f.settleT = 0;
        f.rest.reset();
        f.node->setPosition(f.p);
        return true;
    }
    return false;
}

} // namespace flurrin
