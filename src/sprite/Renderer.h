#pragma once

#include "sprite/BlendMode.h"
#include "sprite/DirtyTiles.h"
#include "sprite/SpriteCache.h"
#include "sprite/Texture.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <vector>

class QPainter;

namespace flurrin {

class Node;
class Scene;

// Draws a scene into any paint device through QPainter (into images by its own pixel loops), in the
// device's top-left, y-down points.
// prepare() walks the tree once per frame, builds the draw list and returns the region that changed
// since the previous prepare() (old and new bounds of everything that moved, appeared, vanished or
// changed), coalesced on a grid of tiles; paint() repaints a region from the draw list. Every
// drawable is an image aligned to device pixels (sprites come resampled from a SpriteCache), drawn by
// whole-pixel blits, so a full repaint and an incremental one give the same pixels. Hidden subtrees
// are not visited.
class Renderer {
public:
    Renderer();
    ~Renderer();

    // Builds the draw list for a target of `targetSize` points at `devicePixelRatio` and returns the
    // dirty region in target points. The first call, a new size or ratio, or invalidate() makes the
    // whole target dirty.
    QRegion prepare(const Scene& scene, QSize targetSize, double devicePixelRatio = 1);
    // What paint() finds under the region it repaints.
    enum class Under {
        Anything,   // cleared to the scene's background first
        Transparent // already cleared to transparent (a translucent window's backing store clears
                    // the region it hands out), or painted by what lies beneath (a widget over its
                    // parent): a transparent background is not cleared again
    };
    // Draws the draw list into `region`, over the scene's background. The painter's coordinates must
    // be the target's points (a QImage with its device pixel ratio set, a widget, a backing store).
    // Into a premultiplied ARGB32 image in device pixels (see paintsDirectly()) it writes the pixels
    // itself: for many small rectangles QPainter's calls cost more than the blending.
    void paint(QPainter& painter, const QRegion& region, Under under = Under::Anything) const;
    // Whether paint() writes straight into the painter's device: a premultiplied ARGB32 image that
    // the painter maps to in device pixels (no transform besides the ratio given to prepare()) and
    // does not clip. Anything else is painted through the painter.
    bool paintsDirectly(const QPainter& painter) const;
    // A rectangle of target points as the device pixels it covers, at the last prepare()'s ratio.
    QRect deviceRect(const QRect& points) const;
    // The device pixels a target of `points` takes at `devicePixelRatio`: what prepare() draws for, and
    // the size of an image to paint it into.
    static QSize devicePixels(QSize points, double devicePixelRatio);
    // The next prepare() returns the whole target.
    void invalidate() { valid_ = false; }
    // Forgets the draw list and the resampled pictures (a view that does not show); the next
    // prepare() makes what it needs again and returns the whole target.
    void release();
    // False before the first prepare() and after invalidate().
    bool isValid() const { return valid_; }

    // Dirty rectangles are merged on a grid of this many points (default 8: in steady snow a finer grid
    // repaints two thirds of the pixels of a 16-point one for a fifth more rectangles, which costs the
    // desktop less); 0 keeps them exact.
    void setTileSize(int points) { tile_ = points; }
    int tileSize() const { return tile_; }

    // The whole scene into a new image of the scene's size at `scale` pixels per point.
    static QImage renderImage(const Scene& scene, double scale = 1);

    // Statistics of the last prepare(), for benchmarks and tests.
    struct Stats {
        int items = 0;      // drawables in the draw list
        int dirtyItems = 0; // drawables whose bounds were added to the dirty region
        int dirtyRects = 0; // rectangles of the returned region
        long long dirtyArea = 0;
        long long resampled = 0;  // sprite pictures the cache had to make (each a resampling)
        long long cacheBytes = 0; // what the cached sprite pictures hold
    };
    const Stats& stats() const { return stats_; }

private:
    // One drawable of the draw list: an image put at a whole device pixel.
    struct Item {
        std::uint64_t id = 0; // the node's id; particles share their emitter's
        QImage image;         // premultiplied ARGB32, like every picture of the cache and of shapes
        QRect device;         // where the image goes, in device pixels
        double alpha = 1;
        BlendMode blend = BlendMode::Alpha;
        double z = 0;
        QRect bounds; // in target points, aligned outward
    };
    // What decides whether a drawable changed between two frames.
    struct Record {
        std::uint64_t id = 0;
        QRect bounds;
        qint64 image = 0;
        QPoint origin;
        int opacity = 0; // as blit::opacityStep(): a fade below one step repaints nothing
        int blend = 0;
        double z = 0;
        std::uint64_t epoch = 0;
        bool volatileContent = false; // particles: redrawn every frame they exist
        // Particles: where each one lies, [partsBegin, partsEnd) of that frame's parts.
        std::uint32_t partsBegin = 0, partsEnd = 0;
        bool operator==(const Record&) const = default;
    };
    // Adds where record `r` repaints, `parts` being the parts of its frame. Particles repaint the box
    // around those whose centres share a square of `particleCell` points, not the box around them all: a
    // burst of sparks is mostly sky, and a square's box costs the desktop about what one more flushed
    // rectangle does.
    void addDamage(std::vector<QRect>& rects, const Record& r, const std::vector<QRect>& parts);
    static constexpr int particleCell = 64;

    void collect(const Node& node, const QTransform& parentToView, double parentAlpha, double parentZ,
                 std::uint64_t epochSum);
    void add(std::uint64_t id, const SpriteCache::Blit& blit, double alpha, BlendMode blend, double z,
             std::uint64_t epoch, bool volatileContent);
    // Walks the rectangles of `region` in device pixels: `clear(rect)` for each, then
    // `draw(item, part)` for each item touching it, in draw order, with the part of the rectangle
    // the item covers.
    template <typename Clear, typename Draw>
    void forEachPart(const QRegion& region, const Clear& clear, const Draw& draw) const;

    std::vector<Item> items_;
    // Indexes of the items touching each square cell of the device, row by row, in draw order.
    std::vector<std::vector<int>> cells_;
    int cellColumns_ = 0;
    mutable std::vector<int> scratch_;
    std::vector<Record> records_; // by id once prepare() has sorted them
    std::vector<Record> lastRecords_;
    std::vector<QRect> parts_; // the particles' bounds of records_
    std::vector<QRect> lastParts_;
    std::vector<std::pair<int, QRect>> cellParts_; // scratch of addDamage(), by square
    QSize size_;
    double dpr_ = 1;
    QColor background_;
    bool valid_ = false;
    QRect deviceTarget_;
    int tile_ = 8;
    Stats stats_;
    SpriteCache cache_;
    DirtyTiles tiles_;
};

} // namespace flurrin
