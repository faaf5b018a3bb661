/*
 * Runs a particle emitter: each simulate call ages, moves, scales, fades and turns the live
 * particles under constant acceleration, drops the expired ones, then turns birth rate times the
 * step into whole births and carries the fraction to the next call. A birth starts from an offset
 * and velocity in the emitter's own coordinates, which are mapped into the particle space, either
 * the live target or the emitter. contentRect bounds the particles only while they live in the
 * emitter's own space.
 */
#include "sprite/EmitterNode.h"

#include "foundation/Random.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {
// A live-particle bound, so a runaway birth rate cannot exhaust memory.
constexpr std::size_t maxParticles = 20000;

// A zero range returns the value as is and draws no random number.
double spread(double value, double range) {
    return range == 0 ? value : value + range * (frand() - 0.5);
}
} // namespace

EmitterNodePtr EmitterNode::make(TexturePtr texture) {
    auto e = std::make_shared<EmitterNode>();
    e->particleTexture = std::move(texture);
    return e;
}

EmitterNode::EmitterNode() {
    setSimulates(true);
}

const Node& EmitterNode::particleSpace() const {
    // The target is looked up per frame; a target that died leaves the particles with the emitter.
    if (auto t = target_.lock()) return *t;
    return *this;
}

void EmitterNode::setTargetNode(const NodePtr& target) {
    target_ = target;
    // Remembers that a target was set, so simulate can tell a target that died from never having
    // one.
    hadTarget_ = static_cast<bool>(target);
}

void EmitterNode::advanceSimulationTime(double seconds) {
    constexpr double step = 1.0 / 60;
    // The epsilon stops rounding from adding a near-empty extra step; 0.04 s runs 1/60, 1/60 and
    // about 0.0067.
    for (double t = 0; t + 1e-9 < seconds; t += step)
        simulate(std::min(step, seconds - t));
}

void EmitterNode::resetSimulation() {
    particles_.clear();
    birthDebt_ = 0;
    emitted_ = 0;
}

void EmitterNode::simulate(double dt) {
    if (dt <= 0) return;
    if (hadTarget_ && target_.expired()) {
        // Particle positions were in a space that is gone.
        particles_.clear();
        hadTarget_ = false;
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += QPointF(xAcceleration, yAcceleration) * dt;
        p.position += p.velocity * dt;
        p.scale += p.scaleSpeed * dt;
        p.alpha += p.alphaSpeed * dt;
        p.rotation += p.rotationSpeed * dt;
    }
    // Removal comes after the update, so a particle that reaches its lifetime in this step is
    // never drawn at that age.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (particleBirthRate <= 0) return;
    if (numParticlesToEmit > 0 && emitted_ >= numParticlesToEmit) return;
    // Rate 30 at dt 1/60 adds 0.5 per call, so one particle is born every second call.
    birthDebt_ += particleBirthRate * dt;
    auto count = static_cast<long long>(std::floor(birthDebt_));
    birthDebt_ -= static_cast<double>(count);
    // emitted_ also counts births that emitOne then drops, so those still use up the total. With
    // rate 120 and dt 1/30 the loop below emits four particles, aged 3/120, 2/120, 1/120 and 0.
    if (numParticlesToEmit > 0) count = std::min<long long>(count, numParticlesToEmit - emitted_);
    // Particles born early in a long step are already that much older.
    for (long long k = count - 1; k >= 0; --k)
        emitOne(static_cast<double>(k) / particleBirthRate);
}

void EmitterNode::emitOne(double age) {
    ++emitted_;
    Particle p;
    const QPointF offset(spread(0, particlePositionRange.width()), spread(0, particlePositionRange.height()));
    const double angle = spread(emissionAngle, emissionAngleRange);
    const double speed = spread(particleSpeed, particleSpeedRange);
    p.lifetime = std::max(spread(particleLifetime, particleLifetimeRange), 0.0);
    p.scale = spread(particleScale, particleScaleRange);
    p.scaleSpeed = particleScaleSpeed;
    p.alpha = spread(particleAlpha, particleAlphaRange);
    p.alphaSpeed = particleAlphaSpeed;
    p.rotation = spread(particleRotation, particleRotationRange);
    p.rotationSpeed = particleRotationSpeed;
    const QPointF v(std::cos(angle) * speed, std::sin(angle) * speed);
    const Node& space = particleSpace();
    if (&space == this) {
        p.position = offset;
        p.velocity = v;
    } else {
        p.position = convertTo(offset, space);
        // Mapping two points and subtracting cancels the translation, so the velocity takes only
        // the rotation and scale between the two spaces.
        p.velocity = convertTo(offset + v, space) - p.position;
    }
    // Dropped after the conversion and after ++emitted_, so a particle too old or over the bound
    // still counts as emitted.
    if (age >= p.lifetime || particles_.size() >= maxParticles) return;
    if (age > 0) {
        const QPointF a(xAcceleration, yAcceleration);
        // This is the closed form p + v t + a t²/2 for the time the particle would have lived
        // within the step.
        p.position += p.velocity * age + a * (0.5 * age * age);
        p.velocity += a * age;
        p.scale += p.scaleSpeed * age;
        p.alpha += p.alphaSpeed * age;
        p.rotation += p.rotationSpeed * age;
        p.age = age;
    }
    particles_.push_back(p);
}

QRectF EmitterNode::contentRect() const {
    // Particles in another node's space are not part of this node's frame.
    if (&particleSpace() != this || particles_.empty()) return {};
    // An empty particleSize with a texture uses the texture's size, otherwise particleSize as
    // given.
    const QSizeF base = particleSize.isEmpty() && particleTexture ? particleTexture->size() : particleSize;
    QRectF r;
    for (const auto& p : particles_) {
        // 0.75 of the longer side is more than half the diagonal (at most 0.707 of it), so the
        // square covers the particle at any rotation; a 20×10 texture at scale 2 gives half 30, a
        // 60×60 box.
        const double half = std::max(base.width(), base.height()) * std::abs(p.scale) * 0.75;
        const QRectF pr(p.position.x() - half, p.position.y() - half, 2 * half, 2 * half);
        r = r.isNull() ? pr : r.united(pr);
    }
    return r;
}

} // namespace flurrin
