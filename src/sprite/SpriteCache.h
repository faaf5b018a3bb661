#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <unordered_map>

class QPainter;

namespace flurrin {

// Sprites as they land on the device: a picture (or a colour) resampled once under its transform
// into an image aligned to device pixels. Drawing a sprite is then a blit at a whole-pixel offset,
// which gives the same pixels whatever part of it a repaint covers (QPainter's resampling does not:
// its result depends on where a clipped span starts), and costs no resampling while the sprite only
// moves. The transform is quantised below what the eye sees: the far edge of the picture moves at
// most 1/8 pixel and the position keeps quarter pixels; pictures up to 32 pixels across keep whole
// pixels (far edge within half a pixel). Main thread only.
class SpriteCache {
public:
    SpriteCache();
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // An image to blit at `origin` (device pixels); null when nothing would be visible.
    struct Blit {
        QImage image;
        QPoint origin;
    };

    // `source` drawn by `toDevice` (source pixels to device pixels), filtered bilinearly. Pictures
    // larger than a screenful are made only for the part inside `deviceClip`; one drawn one to one on
    // whole pixels is used as it is.
    Blit image(const QImage& source, const QTransform& toDevice, const QRect& deviceClip);
    // The unit square (0, 0, 1, 1) filled with `color` and drawn by `toDevice`, antialiased.
    Blit color(const QColor& color, const QTransform& toDevice, const QRect& deviceClip);

    // Call once a frame: forgets pictures unused for a few seconds, and past the budget those unused
    // for longest.
    void endFrame();
    // Forgets every picture and the scratch canvas.
    void clear();
    // Bytes of pictures kept (default 32 MB).
    void setBudget(qsizetype bytes) { budget_ = bytes; }
    qsizetype bytes() const { return bytes_; }
    int size() const { return static_cast<int>(entries_.size()); }
    // Pictures made since the cache was created (each one a resampling).
    long long misses() const { return misses_; }

private:
    struct Key {
        std::uint64_t source = 0; // image cache key, or the colour with the top bit set
        std::int32_t m11 = 0, m12 = 0, m21 = 0, m22 = 0;
        std::int32_t x = 0, y = 0; // sub-pixel phase; whole position for pictures cut to the clip
        QRect clip;                // only for pictures cut to the clip
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        QImage image;
        QPoint offset; // of the image from the whole-pixel position
        std::uint64_t lastUse = 0;
    };

    // `unchanged`: the picture itself, when drawing it one to one can be skipped; null for colours.
    template <typename Draw>
    Blit lookup(std::uint64_t source, const QImage* unchanged, QSizeF sourceSize, const QTransform& toDevice,
                const QRect& deviceClip, const Draw& draw);

    // Pictures are drawn into a scratch canvas whose painter stays open: opening a painter costs
    // more than resampling a small sprite.
    QPainter& canvas();

    std::unordered_map<Key, Entry, KeyHash> entries_;
    QImage scratch_;
    std::unique_ptr<QPainter> painter_;
    qsizetype bytes_ = 0;
    qsizetype budget_ = qsizetype(32) << 20;
    std::uint64_t frame_ = 1;
    std::size_t sweepBucket_ = 0;
    long long misses_ = 0;
};

} // namespace flurrin
