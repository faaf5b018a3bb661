#pragma once

#include "sprite/BlendMode.h"
#include "sprite/Texture.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QSize>
#include <QTransform>
#include <cstdint>
#include <unordered_map>
#include <vector>

class QPainter;

namespace flurrin {

class Node;
class Scene;

// Draws a scene with QPainter into any paint device, in the device's top-left, y-down points.
// prepare() walks the tree once per frame, builds the draw list and returns the region that changed
// since the previous prepare() (old and new bounds of everything that moved, appeared, vanished or
// changed), coalesced into tile bands; paint() repaints a region from the draw list. A full repaint
// and an incremental one give the same pixels. Hidden subtrees are not visited.
class Renderer {
public:
    Renderer();
    ~Renderer();

    // Builds the draw list for a target of `targetSize` points at `devicePixelRatio` and returns the
    // dirty region in target points. The first call, a new size or ratio, or invalidate() makes the
    // whole target dirty.
    QRegion prepare(const Scene& scene, QSize targetSize, double devicePixelRatio = 1);
    // Clears `region` to the scene's background and draws the draw list into it. The painter's
    // coordinates must be the target's points (a QImage with its device pixel ratio set, a widget,
    // a backing store).
    void paint(QPainter& painter, const QRegion& region) const;
    // The next prepare() returns the whole target.
    void invalidate() { valid_ = false; }
    // False before the first prepare() and after invalidate().
    bool isValid() const { return valid_; }

    // Dirty rectangles are merged on a grid of this many points (default 16); 0 keeps them exact.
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
    };
    const Stats& stats() const { return stats_; }

private:
    // One drawable of the draw list, independent of the nodes once made.
    struct Item {
        enum class Kind { Image, Color, Raster };
        Kind kind = Kind::Image;
        std::uint64_t id = 0; // the node's id; particles share their emitter's
        QTransform transform; // picture space to target points (Image, Color); unused for Raster
        QImage image;         // the picture (mip level, tinted) or the shape's raster
        QPoint origin;        // Raster: top-left device pixel
        QRectF rect;          // Color: the rectangle in node space
        QColor color;
        double alpha = 1;
        BlendMode blend = BlendMode::Alpha;
        double z = 0;
        QRect bounds; // in target points, aligned outward
    };
    // What decides whether a drawable changed between two frames.
    struct Record {
        QRect bounds;
        QTransform transform;
        qint64 image = 0;
        QPoint origin;
        QRgb color = 0;
        double alpha = 0;
        int blend = 0;
        double z = 0;
        std::uint64_t epoch = 0;
        bool volatileContent = false; // particles: redrawn every frame they exist
        bool operator==(const Record&) const = default;
    };

    void collect(const Node& node, const QTransform& parentToView, double parentAlpha, double parentZ,
                 std::uint64_t epochSum);
    void addRecord(const Item& item, std::uint64_t epoch, bool volatileContent);
    QRegion coalesce(const std::vector<QRect>& rects) const;
    void drawItem(QPainter& p, const Item& item, const QTransform& base) const;

    std::vector<Item> items_;
    std::unordered_map<std::uint64_t, Record> records_;
    std::unordered_map<std::uint64_t, Record> lastRecords_;
    QSize size_;
    double dpr_ = 1;
    QColor background_;
    bool valid_ = false;
    int tile_ = 16;
    Stats stats_;
};

} // namespace flurrin
