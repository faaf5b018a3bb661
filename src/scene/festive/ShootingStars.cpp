#include "scene/festive/ShootingStars.h"

#include "scene/art/Tex.h"
#include "sprite/Action.h"
#include "sprite/SpriteNode.h"

#include <cmath>

namespace flurrin {

ShootingStars::ShootingStars(Node& layer, RandomSource& random)
    : layer_(layer)
    , random_(random) {}

void ShootingStars::step(double t, QSizeF sceneSize) {
    if (nextShoot_ == 0) nextShoot_ = t + random_.uniform(40, 90);
    if (t < nextShoot_) return;
    nextShoot_ = t + random_.uniform(180, 360);
    shoot(sceneSize);
}

void ShootingStars::shoot(QSizeF sceneSize) {
    const bool rightward = random_.uniformInt(0, 1) == 1;
    const double a = random_.uniform(0.25, 0.55); // below the horizontal
    const double dx = rightward ? std::cos(a) : -std::cos(a);
    const double dy = -std::sin(a);
    const QPointF start(sceneSize.width() * random_.uniform(0.2, 0.8),
                        sceneSize.height() * random_.uniform(0.7, 0.92));
    const double travel = random_.uniform(380, 620);

    // The bright head sits at the anchor, the tail behind it.
    SpriteNodePtr streak = SpriteNode::make(Tex::streak(), {150, 5});
    streak->setAnchorPoint({1, 0.5});
    streak->setZRotation(std::atan2(dy, dx));
    streak->setPosition(start);
    streak->setZPosition(15);
    streak->setAlpha(0);
    streak->setBlendMode(BlendMode::Add);
    layer_.addChild(streak);
    streak->run(Action::sequence(
        {Action::group({Action::moveBy({dx * travel, dy * travel}, 0.9, ActionTiming::EaseIn),
                        Action::sequence({Action::fadeIn(0.12), Action::wait(0.48), Action::fadeOut(0.3)})}),
         Action::removeFromParent()}));
}

} // namespace flurrin
