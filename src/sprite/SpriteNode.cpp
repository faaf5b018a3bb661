#include "sprite/SpriteNode.h"

namespace flurrin {

SpriteNodePtr SpriteNode::make(TexturePtr texture) {
    const QSizeF size = texture ? texture->size() : QSizeF();
    return make(std::move(texture), size);
}

SpriteNodePtr SpriteNode::make(TexturePtr texture, QSizeF size) {
    auto s = std::make_shared<SpriteNode>();
    s->texture_ = std::move(texture);
    s->size_ = size;
    return s;
}

SpriteNodePtr SpriteNode::make(const QColor& color, QSizeF size) {
    auto s = make(TexturePtr{}, size);
    s->color_ = color;
    return s;
}

QRectF SpriteNode::contentRect() const {
    return {-anchor_.x() * size_.width(), -anchor_.y() * size_.height(), size_.width(), size_.height()};
}

} // namespace flurrin
