#include "sprite/SpriteCache.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace flurrin {

namespace {

// Position steps per device pixel of pictures larger than `wholePixelSide`, and steps of a matrix entry
// per pixel that they move the picture's far edge. Smaller ones (flakes, crystals) are placed on whole
// device pixels and turned or scaled in whole-pixel steps of the far edge: at their size a finer step
// does not show, one picture per sprite instead of sixteen saves resampling, a flake drifting less
// than a pixel a frame leaves it unchanged, and a spinning crystal is resampled a quarter as often.
constexpr int finePhases = 4;
constexpr double wholePixelSide = 32;
// Pictures bigger than this many device pixels are cut to the clip (a sprite scaled far beyond the
// screen must not allocate its whole picture).
constexpr double largestWhole = 2048.0 * 2048.0;
// Far beyond any screen: quantised values must fit the key.
constexpr double limit = 1e9;
// Side of the scratch canvas; larger pictures get a painter of their own.
constexpr int scratchSide = 256;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The smallest rectangle within `area` of `image` outside which every pixel is zero (premultiplied,
// so also without added light); empty when all are.
QRect visibleRect(const QImage& image, const QRect& area) {
    int top = area.bottom() + 1, bottom = -1, left = area.right() + 1, right = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x0 = area.left();
        while (x0 <= area.right() && line[x0] == 0)
            ++x0;
        if (x0 > area.right()) continue;
        int x1 = area.right();
        while (line[x1] == 0)
            --x1;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

SpriteCache::SpriteCache() = default;

SpriteCache::~SpriteCache() {
    if (painter_) painter_->end();
}

QPainter& SpriteCache::canvas() {
    if (!painter_) {
        scratch_ = QImage(scratchSide, scratchSide, QImage::Format_ARGB32_Premultiplied);
        painter_ = std::make_unique<QPainter>(&scratch_);
    }
    return *painter_;
}

std::size_t SpriteCache::KeyHash::operator()(const Key& k) const {
    std::uint64_t h = k.source * 0x9E3779B97F4A7C15ull;
    for (const std::int64_t v :
         {std::int64_t(k.m11), std::int64_t(k.m12), std::int64_t(k.m21), std::int64_t(k.m22),
          std::int64_t(k.x), std::int64_t(k.y), std::int64_t(k.clip.x()), std::int64_t(k.clip.y()),
          std::int64_t(k.clip.width()), std::int64_t(k.clip.height())}) {
        h ^= static_cast<std::uint64_t>(v) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

template <typename Draw>
SpriteCache::Blit SpriteCache::lookup(std::uint64_t source, const QImage* unchanged, QSizeF sourceSize,
                                      const QTransform& toDevice, const QRect& deviceClip, const Draw& draw) {
    for (const double v :
         {toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx(), toDevice.dy()})
        if (!std::isfinite(v) || std::abs(v) > limit / finePhases) return {};
    const QRectF rawExtent = QTransform(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), 0, 0)
                                 .mapRect(QRectF(QPointF(0, 0), sourceSize));
    const int phases =
        rawExtent.width() <= wholePixelSide && rawExtent.height() <= wholePixelSide ? 1 : finePhases;
    // One step of a matrix entry moves the picture's far edge by 1/phases pixel, so rounding moves it
    // by at most half that. (A small picture's entries are those of a larger one scaled by a quarter,
    // never equal: the larger would be small too.)
    const double unit = phases * std::max({sourceSize.width(), sourceSize.height(), 1.0});
    const double raw[4] = {toDevice.m11() * unit, toDevice.m12() * unit, toDevice.m21() * unit,
                           toDevice.m22() * unit};
    for (const double v : raw)
        if (std::abs(v) > limit) return {};
    Key key;
    key.source = source;
    key.m11 = static_cast<std::int32_t>(std::lround(raw[0]));
    key.m12 = static_cast<std::int32_t>(std::lround(raw[1]));
    key.m21 = static_cast<std::int32_t>(std::lround(raw[2]));
    key.m22 = static_cast<std::int32_t>(std::lround(raw[3]));
    const QTransform linear(key.m11 / unit, key.m12 / unit, key.m21 / unit, key.m22 / unit, 0, 0);
    const QRectF extent = linear.mapRect(QRectF(QPointF(0, 0), sourceSize));
    if (extent.width() <= 0 || extent.height() <= 0) return {};

    const std::int64_t qx = std::llround(toDevice.dx() * phases), qy = std::llround(toDevice.dy() * phases);
    const QPoint whole(static_cast<int>(floorDiv(qx, phases)), static_cast<int>(floorDiv(qy, phases)));
    const QPointF phase(static_cast<double>(qx - std::int64_t(whole.x()) * phases) / phases,
                        static_cast<double>(qy - std::int64_t(whole.y()) * phases) / phases);
    // A picture drawn one to one on whole pixels is its own image: nothing to resample or keep.
    const auto one = static_cast<std::int32_t>(std::lround(unit));
    if (unchanged && key.m11 == one && key.m22 == one && key.m12 == 0 && key.m21 == 0 && phase.isNull()) {
        if (!QRectF(extent.translated(QPointF(whole))).intersects(QRectF(deviceClip))) return {};
        return {*unchanged, whole};
    }
    const QRectF placed = extent.translated(QPointF(whole) + phase);
    if (!placed.intersects(QRectF(deviceClip))) return {};

    // Small pictures are kept per phase and placed anywhere; larger ones are cut to the clip and
    // kept for one place only.
    const bool cut = extent.width() * extent.height() > largestWhole;
    QRect area; // the pixels made, relative to `whole` for small pictures, absolute when cut
    if (cut) {
        key.x = static_cast<std::int32_t>(qx);
        key.y = static_cast<std::int32_t>(qy);
        key.clip = deviceClip;
        area = placed.toAlignedRect() & deviceClip;
    } else {
        key.x = static_cast<std::int32_t>(qx - std::int64_t(whole.x()) * phases);
        key.y = static_cast<std::int32_t>(qy - std::int64_t(whole.y()) * phases);
        area = extent.translated(phase).toAlignedRect();
    }

    auto found = entries_.find(key);
    if (found == entries_.end()) {
        ++misses_;
        Entry entry;
        const QPointF shift = (cut ? QPointF(whole) + phase : phase) - QPointF(area.topLeft());
        const QTransform transform = linear * QTransform::fromTranslate(shift.x(), shift.y());
        const QRect local(QPoint(0, 0), area.size());
        QImage own;
        std::unique_ptr<QPainter> ownPainter;
        const bool scratch = area.width() <= scratchSide && area.height() <= scratchSide;
        if (!scratch) {
            own = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
            if (own.isNull()) return {};
            ownPainter = std::make_unique<QPainter>(&own);
        }
        QPainter& p = scratch ? canvas() : *ownPainter;
        p.resetTransform();
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(local, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setTransform(transform);
        draw(p);
        const QImage& drawn = scratch ? scratch_ : own;
        const QRect visible = visibleRect(drawn, local);
        if (!visible.isEmpty()) {
            // A large picture that is mostly visible is kept as drawn, its few empty rows with it:
            // copying a screenful costs as much as drawing it.
            const QRect kept = !scratch && qint64(visible.width()) * visible.height() * 4 >=
                                               qint64(local.width()) * local.height() * 3
                                   ? local
                                   : visible;
            if (kept == local && !scratch) {
                ownPainter->end();
                entry.image = std::move(own);
            } else {
                entry.image = drawn.copy(kept);
            }
            entry.offset = area.topLeft() + kept.topLeft() - (cut ? whole : QPoint());
            bytes_ += entry.image.sizeInBytes();
        }
        found = entries_.emplace(key, std::move(entry)).first;
    }
    Entry& entry = found->second;
    entry.lastUse = frame_;
    if (entry.image.isNull()) return {};
    return {entry.image, whole + entry.offset};
}

SpriteCache::Blit SpriteCache::image(const QImage& source, const QTransform& toDevice,
                                     const QRect& deviceClip) {
    return lookup(static_cast<std::uint64_t>(source.cacheKey()), &source, QSizeF(source.size()), toDevice,
                  deviceClip, [&](QPainter& p) { p.drawImage(QPointF(0, 0), source); });
}

SpriteCache::Blit SpriteCache::color(const QColor& color, const QTransform& toDevice,
                                     const QRect& deviceClip) {
    const std::uint64_t key = (std::uint64_t(1) << 63) | color.rgba();
    return lookup(key, nullptr, QSizeF(1, 1), toDevice, deviceClip, [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(QRectF(0, 0, 1, 1), color);
    });
}

void SpriteCache::clear() {
    entries_.clear();
    bytes_ = 0;
    painter_.reset();
    scratch_ = QImage();
}

void SpriteCache::endFrame() {
    // Pictures of sprites whose shape keeps changing (spinning, tumbling) are used once: dropped
    // when unused for a few seconds, they do not slow every look-up down. Each frame looks at a
    // slice of the buckets, so no frame pays for a sweep of the whole table.
    constexpr std::uint64_t keepFrames = 180;
    constexpr std::size_t slices = 64;
    const std::size_t buckets = entries_.bucket_count();
    const std::size_t step = (buckets + slices - 1) / slices;
    std::vector<Key> stale;
    for (std::size_t n = 0; n < step; ++n, ++sweepBucket_) {
        const std::size_t b = sweepBucket_ % buckets;
        for (auto it = entries_.begin(b); it != entries_.end(b); ++it)
            if (it->second.lastUse + keepFrames < frame_) stale.push_back(it->first);
    }
    for (const Key& key : stale) {
        const auto it = entries_.find(key);
        bytes_ -= it->second.image.sizeInBytes();
        entries_.erase(it);
    }
    if (bytes_ > budget_) {
        std::vector<std::pair<std::uint64_t, Key>> old;
        for (const auto& [key, entry] : entries_)
            if (entry.lastUse < frame_) old.emplace_back(entry.lastUse, key);
        std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [use, key] : old) {
            if (bytes_ <= budget_ / 4 * 3) break;
            const auto it = entries_.find(key);
            bytes_ -= it->second.image.sizeInBytes();
            entries_.erase(it);
        }
    }
    ++frame_;
}

} // namespace flurrin
