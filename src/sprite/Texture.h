#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <memory>
#include <vector>

namespace flurrin {

class Texture;
using TexturePtr = std::shared_ptr<const Texture>;

// How a colour tints a picture: Mix blends every pixel toward the colour (a flat silhouette at full
// factor); Multiply lights the picture with the colour, keeping its shading (white becomes the
// colour, black stays black).
enum class TintMode { Mix, Multiply };

// What lies beyond a picture's edge when a sprite is drawn: Transparent gives rotated and moving
// sprites soft edges (half a texel wide, so a picture stretched far gets wide fading edges);
// Clamped repeats the edge pixels, for pictures stretched over large areas (sky gradients).
enum class TextureEdges { Transparent, Clamped };

// An immutable premultiplied ARGB picture for sprites, filtered linearly when drawn. With mipmaps,
// a chain of half-size copies serves sprites drawn far below their size. Tinted variants are made
// once and cached on the texture. Main thread only.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    // Converts to ARGB32_Premultiplied. A null image gives a 1x1 transparent texture.
    static TexturePtr fromImage(const QImage& image, bool mipmaps = false,
                                TextureEdges edges = TextureEdges::Transparent);
    Texture(const QImage& image, bool mipmaps, TextureEdges edges = TextureEdges::Transparent);

    // Size in points: the picture's size in pixels.
    QSizeF size() const { return QSizeF(image_.size()); }
    QSize pixelSize() const { return image_.size(); }
    const QImage& image() const { return image_; }
    bool hasMipmaps() const { return mips_.size() > 1; }
    // The smallest mip level still at least `pixels` wide and tall (level 0 without mipmaps).
    const QImage& imageFor(QSizeF pixels) const;
    // Renderer use: the level imageFor() would pick, with a one-pixel border (transparent, or the
    // edge pixels repeated when clamped), so that rotated sprites have soft edges however their
    // outline falls on the pixel grid. Made on first use, by the thread that owns the texture.
    const QImage& paddedFor(QSizeF pixels) const;
    // Number of levels, level 0 the full picture.
    int mipLevels() const { return static_cast<int>(mips_.size()); }
    const QImage& mipLevel(int level) const { return mips_.at(static_cast<std::size_t>(level)); }

    // The picture tinted by `color` at `factor` (0 ... 1), keeping its alpha: Mix blends toward the
    // colour, Multiply multiplies by the white-to-colour blend. This texture itself for factor 0.
    // Cached per colour, factor (at 8-bit resolution) and mode. Textures made with fromImage only.
    TexturePtr tinted(const QColor& color, double factor, TintMode mode = TintMode::Mix) const;

private:
    struct Tint {
        quint32 rgb;
        int factor;
        TintMode mode;
        TexturePtr texture;
    };

    QImage image_;
    std::vector<QImage> mips_;
    mutable std::vector<QImage> padded_; // made on first use
    TextureEdges edges_;
    mutable std::vector<Tint> tints_;
};

} // namespace flurrin
