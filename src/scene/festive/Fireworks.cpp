#include "scene/festive/Fireworks.h"

#include "scene/festive/FestiveArt.h"
#include "sprite/Action.h"
#include "sprite/ArtPaint.h"

#include <array>
#include <cmath>
#include <numbers>

namespace flurrin {

using art::rgba;

std::shared_ptr<Fireworks> Fireworks::make(QSizeF sceneSize, double duration, RandomSource& random) {
    return std::make_shared<Fireworks>(sceneSize, duration, random);
}

Fireworks::Fireworks(QSizeF sceneSize, double duration, RandomSource& random)
    : timeLeft_(duration)
    , sceneSize_(sceneSize)
    , random_(random) {
    setZPosition(25);
}

bool Fireworks::finished() const {
    return timeLeft_ <= 0 && rockets_.empty() && children().empty();
}

void Fireworks::update(double dt) {
    timeLeft_ -= dt;
    nextRocket_ -= dt;
    if (timeLeft_ > 0 && nextRocket_ <= 0) launch();

    for (std::size_t i = 0; i < rockets_.size();) {
        Rocket& r = rockets_[i];
        r.velocity.dy -= gravity * dt;
        r.rocket->setPosition(r.rocket->position() + QPointF(r.velocity.dx * dt, r.velocity.dy * dt));
        if (r.rocket->position().y() >= r.apex || r.velocity.dy < 40) {
            burst(r);
            rockets_.erase(rockets_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void Fireworks::launch() {
    nextRocket_ = random_.uniform(0.35, 1.1);
    const double w = sceneSize_.width(), h = sceneSize_.height();
    const double x = random_.uniform(0.12 * w, 0.88 * w);

    SpriteNodePtr rocket = SpriteNode::make(FestiveArt::spark(), {6, 6});
    rocket->setPosition(x, -10);
    rocket->setColor(rgba(1, 0.9, 0.7));
    rocket->setColorBlendFactor(1);
    addChild(rocket);

    EmitterNodePtr trail = EmitterNode::make(FestiveArt::spark());
    trail->particleBirthRate = 70;
    trail->particleLifetime = 0.6;
    trail->particleSize = {4, 4};
    trail->particleAlphaSpeed = -1.6;
    trail->particleColor = rgba(1, 0.8, 0.5);
    trail->particleColorBlendFactor = 1;
    trail->particleBlendMode = BlendMode::Add;
    trail->setTargetNode(shared_from_this()); // the sparks stay where they were shed
    rocket->addChild(trail);

    const double apex = random_.uniform(0.55 * h, 0.85 * h);
    // A little more than enough to reach the apex under gravity.
    const Vec2 velocity{random_.uniform(-60, 60), 1.05 * std::sqrt(2 * gravity * apex)};
    rockets_.push_back({std::move(rocket), velocity, apex, std::move(trail)});
}

void Fireworks::burst(const Rocket& r) {
    static const std::array<QColor, 6> colours = {rgba(1, 0.35, 0.3),  rgba(1, 0.85, 0.35),
                                                  rgba(0.4, 0.9, 0.5), rgba(0.45, 0.7, 1),
                                                  rgba(0.95, 0.5, 1),  rgba(1, 1, 1)};
    const QPointF p = r.rocket->position();

    EmitterNodePtr sparks = EmitterNode::make(FestiveArt::spark());
    sparks->numParticlesToEmit = 90 + static_cast<int>(random_.uniformInt(0, 60));
    sparks->particleBirthRate = 4000;
    sparks->particleLifetime = 1.8;
    sparks->particleLifetimeRange = 0.6;
    sparks->emissionAngleRange = 2 * std::numbers::pi;
    sparks->particleSpeed = random_.uniform(140, 230);
    sparks->particleSpeedRange = 110;
    sparks->yAcceleration = -90;
    sparks->particleSize = {7, 7};
    sparks->particleScaleSpeed = -0.35;
    sparks->particleAlphaSpeed = -0.5;
    sparks->particleColor = colours[static_cast<std::size_t>(random_.uniformInt(0, 5))];
    sparks->particleColorBlendFactor = 1;
    sparks->particleBlendMode = BlendMode::Add;
    sparks->setPosition(p);
    addChild(sparks);
    sparks->run(Action::sequence({Action::wait(burstLifetime), Action::removeFromParent()}));

    // The trail moves into the show before its rocket goes, so its sparks fade where they are
    // instead of vanishing with the rocket.
    r.trail->particleBirthRate = 0;
    addChild(r.trail);
    r.trail->setPosition(p);
    r.trail->run(Action::sequence({Action::wait(trailFade), Action::removeFromParent()}));
    r.rocket->removeFromParent();
}

} // namespace flurrin
