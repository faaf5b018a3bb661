#include "scene/birds/Bird.h"

#include "scene/birds/BirdArt.h"
#include "sprite/Action.h"

#include <cmath>

namespace flurrin {

const QString Bird::flapKey = QStringLiteral("flap");

Bird::Bird(QPointF from, const SurfacePtr& s, double x, RandomSource& random)
    : node(SpriteNode::make(BirdArt::fly()[0], BirdArt::size()))
    , p(from)
    , surface(s)
    , localX(x)
    , life(random.uniform(35, 90))
    , nextMove(random.uniform(0.5, 1.5)) {
    node->setAnchorPoint({0.5, 0.08});
    node->setZPosition(9);
    node->setPosition(from);
    fly();
}

void Bird::face(double dx) {
    if (std::abs(dx) <= 1) return;
    node->setXScale(dx > 0 ? -1 : 1);
}

void Bird::fly() {
    if (node->actionForKey(flapKey)) return;
    const auto& frames = BirdArt::fly();
    node->run(Action::repeatForever(Action::animate({frames[0], frames[1]}, 0.07)), flapKey);
}

void Bird::land() {
    node->removeAction(flapKey);
    node->setTexture(BirdArt::sit());
}

} // namespace flurrin
