#include "sprite/Texture.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {
QImage withBorder(const QImage& img, TextureEdges edges) {
    QImage out(img.width() + 2, img.height() + 2, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(img.constScanLine(y)), img.width(),
                    reinterpret_cast<QRgb*>(out.scanLine(y + 1)) + 1);
    if (edges == TextureEdges::Clamped) {
        for (int y = 1; y <= img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            line[0] = line[1];
            line[out.width() - 1] = line[out.width() - 2];
        }
        std::copy_n(out.constScanLine(1), out.bytesPerLine(), out.scanLine(0));
        std::copy_n(out.constScanLine(out.height() - 2), out.bytesPerLine(), out.scanLine(out.height() - 1));
    }
    return out;
}

std::size_t levelFor(const std::vector<QImage>& mips, QSizeF pixels) {
    std::size_t level = 0;
    while (level + 1 < mips.size() && mips[level + 1].width() >= pixels.width() &&
           mips[level + 1].height() >= pixels.height())
        ++level;
    return level;
}
} // namespace

TexturePtr Texture::fromImage(const QImage& image, bool mipmaps, TextureEdges edges) {
    return std::make_shared<Texture>(image, mipmaps, edges);
}

Texture::Texture(const QImage& image, bool mipmaps, TextureEdges edges)
    : edges_(edges) {
    if (image.isNull()) {
        image_ = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
    } else {
        image_ = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    image_.setDevicePixelRatio(1);
    mips_.push_back(image_);
    if (mipmaps) {
        // Each level halves the one before with a box filter (smooth scaling of premultiplied pixels).
        while (mips_.back().width() > 1 || mips_.back().height() > 1) {
            const QImage& last = mips_.back();
            mips_.push_back(last.scaled(std::max(1, last.width() / 2), std::max(1, last.height() / 2),
                                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
    }
    padded_.resize(mips_.size());
}

const QImage& Texture::imageFor(QSizeF pixels) const {
    return mips_[levelFor(mips_, pixels)];
}

const QImage& Texture::paddedFor(QSizeF pixels) const {
    const std::size_t level = levelFor(mips_, pixels);
    // Made when first drawn: a picture that is only read (a source of other pictures) needs none.
    if (padded_[level].isNull()) padded_[level] = withBorder(mips_[level], edges_);
    return padded_[level];
}

TexturePtr Texture::tinted(const QColor& color, double factor, TintMode mode) const {
    const int f = static_cast<int>(std::lround(std::clamp(factor, 0.0, 1.0) * 255));
    if (f == 0) return shared_from_this();
    const quint32 rgb = color.rgb() & 0xFFFFFF;
    for (const auto& t : tints_)
        if (t.rgb == rgb && t.factor == f && t.mode == mode) return t.texture;
    QImage img = image_;
    const int cr = qRed(rgb), cg = qGreen(rgb), cb = qBlue(rgb);
    if (mode == TintMode::Multiply) {
        // Premultiplied c' = c * (1 + (colour - 1) * f): one table per channel, as the pictures are large.
        uchar table[3][256];
        const int targets[] = {cr, cg, cb};
        for (int ch = 0; ch < 3; ++ch)
            for (int c = 0; c < 256; ++c)
                table[ch][c] = static_cast<uchar>(
                    std::lround(c * (255.0 * 255 + (targets[ch] - 255) * f) / (255.0 * 255)));
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (QRgb* p = line; p != line + img.width(); ++p)
                *p = (*p & 0xFF000000U) | (quint32{table[0][(*p >> 16) & 0xFF]} << 16) |
                     (quint32{table[1][(*p >> 8) & 0xFF]} << 8) | table[2][*p & 0xFF];
        }
    } else {
        for (int y = 0; y < img.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = line[x];
                const int a = qAlpha(p);
                // Premultiplied blend toward the colour: c' = c + (colour * a - c) * f, alpha kept.
                auto mix = [&](int c, int target) {
                    return c + static_cast<int>(std::lround((target * a / 255.0 - c) * f / 255.0));
                };
                line[x] = qRgba(mix(qRed(p), cr), mix(qGreen(p), cg), mix(qBlue(p), cb), a);
            }
        }
    }
    // A bounded cache: colours that change all the time (eased colours) must not grow it for ever.
    constexpr std::size_t maxTints = 32;
    if (tints_.size() >= maxTints) tints_.erase(tints_.begin());
    tints_.push_back({rgb, f, mode, fromImage(img, hasMipmaps(), edges_)});
    return tints_.back().texture;
}

} // namespace flurrin
