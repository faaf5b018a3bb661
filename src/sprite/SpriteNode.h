#pragma once

#include "sprite/BlendMode.h"
#include "sprite/Node.h"
#include "sprite/Texture.h"

#include <QColor>
#include <QSizeF>

namespace flurrin {

class SpriteNode;
using SpriteNodePtr = std::shared_ptr<SpriteNode>;

// A textured rectangle of `size` points placed by its anchor point (0 ... 1 of the size, (0.5, 0.5)
// the centre). Without a texture it fills the rectangle with its colour. The colour tints the texture
// by the blend factor (0 untinted, 1 fully tinted, alpha kept) in the sprite's tint mode.
class SpriteNode : public Node {
public:
    // A sprite of the texture's size.
    static SpriteNodePtr make(TexturePtr texture);
    static SpriteNodePtr make(TexturePtr texture, QSizeF size);
    // An untextured sprite of one colour.
    static SpriteNodePtr make(const QColor& color, QSizeF size);

    const TexturePtr& texture() const { return texture_; }
    void setTexture(TexturePtr texture) { texture_ = std::move(texture); }
    QSizeF size() const { return size_; }
    void setSize(QSizeF s) { size_ = s; }
    QPointF anchorPoint() const { return anchor_; }
    void setAnchorPoint(QPointF a) { anchor_ = a; }
    const QColor& color() const { return color_; }
    void setColor(const QColor& c) { color_ = c; }
    double colorBlendFactor() const { return blendFactor_; }
    void setColorBlendFactor(double f) { blendFactor_ = f; }
    TintMode tintMode() const { return tintMode_; }
    void setTintMode(TintMode m) { tintMode_ = m; }
    BlendMode blendMode() const { return blendMode_; }
    void setBlendMode(BlendMode m) { blendMode_ = m; }

    QRectF contentRect() const override;

private:
    TexturePtr texture_;
    QSizeF size_;
    QPointF anchor_{0.5, 0.5};
    QColor color_{Qt::white};
    double blendFactor_ = 0;
    TintMode tintMode_ = TintMode::Mix;
    BlendMode blendMode_ = BlendMode::Alpha;
};

} // namespace flurrin
