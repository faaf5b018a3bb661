/*
 * Draws a drop shadow beneath whatever a callback paints. `drawWithShadow` paints the callback
 * onto a transparent layer the size of the target image and keeps only the layer's alpha. It blurs
 * that alpha with `blurAlpha`, tints it with the shadow colour, then draws the shadow at its
 * offset and the layer on top. When the painter's device is not a QImage, the callback is drawn
 * plainly with no shadow.
 */
#include "sprite/SoftShadow.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace flurrin {

namespace {

// One box pass of half-width r along rows (horizontal) or columns, on an 8-bit plane.
void boxPass(std::vector<int>& plane, int w, int h, int r, bool horizontal) {
    if (r <= 0) return;
    const int len = horizontal ? w : h;
    const int lines = horizontal ? h : w;
    std::vector<int> line(static_cast<std::size_t>(len));
    const int window = 2 * r + 1;
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> int& {
            return horizontal ? plane[static_cast<std::size_t>(l) * w + i]
                              : plane[static_cast<std::size_t>(i) * w + l];
        };
        // The line is copied first because `at(i)` writes in place while the running sum still
        // needs the unblurred values.
        for (int i = 0; i < len; ++i)
            line[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        // Positions outside the line count as zero, so edges fade toward transparent; with r = 1
        // and a line of [255, 0, 0], the first output is (255 + 1) / 3 = 85.
        for (int i = -r; i <= r; ++i)
            sum += (i >= 0 && i < len) ? line[static_cast<std::size_t>(i)] : 0;
        for (int i = 0; i < len; ++i) {
            // Adding half the window rounds the average to the nearest integer instead of
            // truncating.
            at(i) = (sum + window / 2) / window;
            const int out = i - r, in = i + r + 1;
            if (out >= 0) sum -= line[static_cast<std::size_t>(out)];
            if (in < len) sum += line[static_cast<std::size_t>(in)];
        }
    }
}

} // namespace

void blurAlpha(QImage& alpha8, double radius) {
    if (radius <= 0 || alpha8.isNull()) return;
    const int w = alpha8.width(), h = alpha8.height();
    std::vector<int> plane(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar* line = alpha8.constScanLine(y);
        for (int x = 0; x < w; ++x)
            plane[static_cast<std::size_t>(y) * w + x] = line[x];
    }
    // Three box passes approximate a Gaussian with sigma = radius / 2 (the blur of a drop shadow).
    const double sigma = radius / 2;
    // For example, radius 4 gives sigma 2 and (sqrt(17) - 1) / 2 ≈ 1.56, so r = 2; r is never
    // below 1.
    const int r = std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(plane, w, h, r, true);
        boxPass(plane, w, h, r, false);
    }
    for (int y = 0; y < h; ++y) {
        uchar* line = alpha8.scanLine(y);
        for (int x = 0; x < w; ++x)
            line[x] = static_cast<uchar>(plane[static_cast<std::size_t>(y) * w + x]);
    }
}

void drawWithShadow(QPainter& p, const SoftShadow& shadow, const std::function<void(QPainter&)>& draw) {
    auto* target = dynamic_cast<QImage*>(p.device());
    if (!target) {
        draw(p);
        return;
    }
    QImage layer(target->size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        // The layer is the target's size, so copying the transform makes the layer's pixels line
        // up with the target's.
        lp.setTransform(p.transform());
        lp.setPen(p.pen());
        lp.setBrush(p.brush());
        draw(lp);
    }
    // The shadow: the layer's coverage in the shadow colour, blurred, moved by the offset.
    QImage shade = layer.convertToFormat(QImage::Format_Alpha8);
    blurAlpha(shade, shadow.blur);
    QImage tinted(shade.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tp(&tinted);
        tp.drawImage(0, 0, shade);
        // SourceIn keeps the shadow colour only where the blurred alpha has coverage, scaled by
        // that coverage.
        tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tp.fillRect(tinted.rect(), shadow.color);
    }
    p.save();
    // The transform is reset so that both images are placed in device pixels.
    p.resetTransform();
    // Shadow offsets point up; the image's rows run down.
    p.drawImage(QPointF(shadow.offset.x(), -shadow.offset.y()), tinted);
    // The layer is drawn after the shadow so that it lands on top.
    p.drawImage(QPointF(0, 0), layer);
    p.restore();
}

} // namespace flurrin
