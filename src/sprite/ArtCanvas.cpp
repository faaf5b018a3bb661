#include "sprite/ArtCanvas.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

ArtCanvas::ArtCanvas(QSizeF sizeInPoints, double pixelsPerPoint)
    : size_(sizeInPoints)
    , scale_(pixelsPerPoint > 0 ? pixelsPerPoint : 1) {
    const int w = std::max(1, static_cast<int>(std::ceil(size_.width() * scale_ - 1e-9)));
    const int h = std::max(1, static_cast<int>(std::ceil(size_.height() * scale_ - 1e-9)));
    image_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    image_.fill(Qt::transparent);
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Lower-left origin, y up: the picture's top is the image's top row.
    painter_->setTransform(QTransform(scale_, 0, 0, -scale_, 0, h));
}

ArtCanvas::~ArtCanvas() = default;

QImage ArtCanvas::finish() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    return image_;
}

TexturePtr ArtCanvas::texture(bool mipmaps, TextureEdges edges) {
    return Texture::fromImage(finish(), mipmaps, edges);
}

} // namespace flurrin
