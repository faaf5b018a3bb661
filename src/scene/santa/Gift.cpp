#include "scene/santa/Gift.h"

#include "foundation/Random.h"
#include "scene/santa/SantaArt.h"

namespace flurrin {

namespace {

SpriteNodePtr giftNode(QPointF at, double scale, RandomSource& random) {
    const auto& boxes = SantaArt::gifts();
    const auto which =
        static_cast<std::size_t>(random.uniformInt(0, static_cast<std::int64_t>(boxes.size()) - 1));
    SpriteNodePtr node = SpriteNode::make(boxes[which], SantaArt::giftSize * scale);
    node->setAnchorPoint({0.5, 0.05});
    node->setZPosition(7);
    node->setPosition(at);
    return node;
}

} // namespace

Gift::Gift(QPointF at, Vec2 v_, double scale, RandomSource& random)
    : node(giftNode(at, scale, random))
    , p(at)
    , v(v_) {}

} // namespace flurrin
