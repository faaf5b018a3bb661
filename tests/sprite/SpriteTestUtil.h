#pragma once

#include "sprite/Scene.h"
#include "sprite/Texture.h"

#include <QColor>
#include <QImage>
#include <memory>

namespace flurrin::test {

// A texture of one opaque colour.
inline TexturePtr solidTexture(const QColor& color, int w = 8, int h = 8) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(color);
    return Texture::fromImage(img);
}

// A scene of `w` x `h` points with a transparent background.
inline std::shared_ptr<Scene> makeScene(int w = 64, int h = 48) {
    return std::make_shared<Scene>(QSizeF(w, h));
}

// The pixel at scene point (x, y) (origin bottom-left) of an image rendered at 1 pixel per point.
inline QRgb scenePixel(const QImage& img, int x, int y) {
    return img.pixel(x, img.height() - 1 - y);
}

} // namespace flurrin::test
