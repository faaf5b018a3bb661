#include "saver/BackdropPainter.h"

#include "sprite/Renderer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace flurrin {

BackdropPainter::BackdropPainter() = default;
BackdropPainter::~BackdropPainter() = default;

QImage BackdropPainter::painted(const Request& r) {
    const QSize pixels = Renderer::devicePixels(r.scene.toSize(), r.pixelsPerPoint);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    QPainter p(&image);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(image.rect(), Qt::transparent);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = r.scene.width(), h = r.scene.height();
    const auto draw = [&](const TexturePtr& texture, double opacity) {
        const QSizeF t = texture->size();
        const double s = std::max(w / t.width(), h / t.height());
        // Scene points, y up, origin bottom left: the picture's top-left corner lies at
        // (w - s t.w, h + s t.h) / 2 before the zoom; device pixels run down from the top.
        const double k = r.zoom * r.pixelsPerPoint;
        p.setTransform(QTransform(k * s, 0, 0, k * s, k * (w - s * t.width()) / 2,
                                  h * r.pixelsPerPoint - k * (h + s * t.height()) / 2));
        p.setOpacity(opacity);
        p.drawImage(QPointF(0, 0), texture->image());
    };
    draw(r.first, 1);
    if (r.second && r.blend > 0) draw(r.second, r.blend);
    return image;
}

void BackdropPainter::paint(Request request, std::function<void(TexturePtr)> done, bool passing) {
    const std::uint64_t number = passing ? ++latestPassing_ : 0;
    queue_.async([this, number, request = std::move(request), done = std::move(done)] {
        if (number != 0 && number != latestPassing_) return;
        // Clamped edges: drawn one to one, the picture's outermost pixels keep their full colour.
        TexturePtr texture = Texture::fromImage(painted(request), false, TextureEdges::Clamped);
        // Its bordered copy is made here too, not when it is first drawn.
        texture->paddedFor(texture->size());
        QMetaObject::invokeMethod(
            this, [done, texture = std::move(texture)] { done(texture); }, Qt::QueuedConnection);
    });
}

} // namespace flurrin
