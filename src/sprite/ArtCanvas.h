#pragma once

#include "sprite/Texture.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <memory>

namespace flurrin {

// An offscreen premultiplied ARGB bitmap for drawing art in code, starting fully transparent, with a
// painter whose origin is the lower-left corner, y up, in points of `pixelsPerPoint` pixels
// (1 for textures drawn in pixels, 3 for art drawn in points). Antialiasing and smooth image
// transforms are on.
class ArtCanvas {
public:
    // The bitmap is ceil(size * pixelsPerPoint) pixels; an empty size gives a 1x1 bitmap.
    explicit ArtCanvas(QSizeF sizeInPoints, double pixelsPerPoint = 1);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    QPainter& painter() { return *painter_; }
    QSizeF size() const { return size_; }
    double pixelsPerPoint() const { return scale_; }
    // Ends painting and hands over the picture (device pixel ratio 1).
    QImage finish();
    // Ends painting and makes a texture of the picture.
    TexturePtr texture(bool mipmaps = false, TextureEdges edges = TextureEdges::Transparent);

private:
    QSizeF size_;
    double scale_;
    QImage image_;
    std::unique_ptr<QPainter> painter_;
};

} // namespace flurrin
