/*
 * Turns a scene tree into a per-frame draw list of images aligned to device pixels, works out
 * which screen area changed since the last frame, and repaints that area. prepare() calls
 * collect() recursively over the tree, and collect() calls add() once per sprite, shape or
 * particle. Each call fills items_ (what to draw) and records_ (what decides change). The records
 * are then sorted by id and compared with those of the previous frame, through addDamage(), to
 * build the dirty region. paint() and forEachPart() read items_, cells_, dpr_ and deviceTarget_ as
 * the last prepare() left them, so prepare() must run before paint().
 */
#include "sprite/Renderer.h"

#include "sprite/Blit.h"
#include "sprite/EmitterNode.h"
#include "sprite/Scene.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {

// Maps a picture with a one-pixel border (Texture::paddedFor) onto `rect` of node space (y up), the
// inner picture's top row at the top of the rectangle.
QTransform pictureToNode(const QRectF& rect, QSize paddedSize) {
    // The padded size minus 2 is the inner picture's size, so sx and sy are node units per picture
    // pixel. The translation shifts by one pixel so the border falls outside `rect`, and the y
    // axis is flipped. Example: rect (0,0,10,20) and padded 12x22 give sx = sy = 1. Picture pixel
    // (1,1) then maps to (0,20), the rectangle's top-left in y-up space, and pixel (11,21) maps to
    // (10,0).
    const double sx = rect.width() / (paddedSize.width() - 2);
    const double sy = rect.height() / (paddedSize.height() - 2);
    return QTransform(sx, 0, 0, -sy, rect.left() - sx, rect.top() + rect.height() + sy);
}

// Maps the unit square onto `rect`.
QTransform unitToRect(const QRectF& rect) {
    // Used for untextured sprites: the cache fills the unit square with a colour, and this scales
    // and moves it onto the sprite's rectangle.
    return QTransform(rect.width(), 0, 0, rect.height(), rect.left(), rect.top());
}

// Length of one transformed basis vector, which is the scale along that axis even under rotation.
// For example, (0.6, 0.8) gives 1.
double axisScale(double a, double b) {
    return std::hypot(a, b);
}

// Side in device pixels of the cells paint() finds items by.
constexpr int cellSide = 64;

} // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

// Rounds up so a partial pixel still gets one: 101 points at ratio 1.5 is 151.5, which gives 152.
QSize Renderer::devicePixels(QSize points, double devicePixelRatio) {
    return QSize(static_cast<int>(std::ceil(points.width() * devicePixelRatio)),
                 static_cast<int>(std::ceil(points.height() * devicePixelRatio)));
}

// toAlignedRect rounds outward, so every pixel the points touch is included. For example,
// (1,1,1,1) at 1.5 becomes (1.5,1.5,1.5,1.5), which aligns to (1,1,2,2).
QRect Renderer::deviceRect(const QRect& points) const {
    if (dpr_ == 1) return points;
    return QRectF(points.x() * dpr_, points.y() * dpr_, points.width() * dpr_, points.height() * dpr_)
        .toAlignedRect();
}

void Renderer::release() {
    // Clearing valid_ makes the next prepare() return the whole target, so dropping the previous
    // records loses no damage.
    invalidate();
    items_ = {};
    records_ = {};
    lastRecords_ = {};
    parts_ = {};
    lastParts_ = {};
    cells_ = {};
    cache_.clear();
}

void Renderer::add(std::uint64_t id, const SpriteCache::Blit& blit, double alpha, BlendMode blend, double z,
                   std::uint64_t epoch, bool volatileContent) {
    // Null images and images wholly outside the device target are dropped before any record
    // exists, so they add no damage at all.
    if (blit.image.isNull()) return;
    Item item;
    item.id = id;
    item.image = blit.image;
    item.device = QRect(blit.origin, blit.image.size());
    if (!item.device.intersects(deviceTarget_)) return;
    item.alpha = alpha;
    item.blend = blend;
    item.z = z;
    // Bounds in target points come from the device rectangle divided by the ratio and rounded
    // outward; at ratio 1 the device rectangle is used as it is.
    item.bounds = dpr_ == 1 ? item.device
                            : QRectF(QPointF(item.device.topLeft()) / dpr_, QSizeF(item.device.size()) / dpr_)
                                  .toAlignedRect();

    // Only the last record is checked for a matching id, so merging relies on collect() adding one
    // emitter's particles back to back. The merged record keeps the first particle's image, origin
    // and opacity, but is marked volatile so it always counts as changed.
    if (!records_.empty() && records_.back().id == id) {
        // Several particles of one emitter (added one after another): one record covering them all.
        Record& r = records_.back();
        r.bounds = r.bounds.united(item.bounds);
        r.volatileContent = true;
    } else {
        Record& r = records_.emplace_back();
        r.id = id;
        r.bounds = item.bounds;
        r.image = item.image.cacheKey();
        r.origin = blit.origin;
        r.opacity = blit::opacityStep(alpha);
        r.blend = static_cast<int>(blend);
        r.z = z;
        r.epoch = epoch;
        r.volatileContent = volatileContent;
        // A new volatile record starts an empty span at the end of parts_; each particle pushed
        // below extends partsEnd.
        if (volatileContent) r.partsBegin = r.partsEnd = static_cast<std::uint32_t>(parts_.size());
    }
    if (volatileContent) {
        parts_.push_back(item.bounds);
        records_.back().partsEnd = static_cast<std::uint32_t>(parts_.size());
    }
    items_.push_back(std::move(item));
}

// A record without parts repaints its whole bounds.
void Renderer::addDamage(std::vector<QRect>& rects, const Record& r, const std::vector<QRect>& parts) {
    if (r.partsEnd == r.partsBegin) {
        rects.push_back(r.bounds);
        return;
    }
    cellParts_.clear();
    // Squares are particleCell points wide, with two extra columns for the one-square offset and
    // the clamp. Example: a width of 200 gives 200/64 + 2 = 5 columns, and a centre at (130,70)
    // lands in x = 3, y = 2, key 2*5 + 3 = 13.
    const int columns = size_.width() / particleCell + 2;
    for (auto i = r.partsBegin; i < r.partsEnd; ++i) {
        const QPoint c = parts[i].center();
        // Squares from one before the target's edge, so a particle partly off it keeps its own square.
        const int x = std::clamp(c.x() / particleCell + 1, 0, columns - 1);
        // Rows are only clamped at zero, because the key is row * columns + column and so stays
        // distinct without an upper row limit.
        const int y = std::max(c.y() / particleCell + 1, 0);
        cellParts_.emplace_back(y * columns + x, parts[i]);
    }
    // Sorting by key puts the particles of one square next to each other. The union of a run does
    // not depend on the order within it, so an unstable sort is enough.
    std::ranges::sort(cellParts_, {}, &std::pair<int, QRect>::first);
    // Each run of equal keys becomes one box, the union of that square's particles.
    for (auto it = cellParts_.begin(); it != cellParts_.end();) {
        QRect box = it->second;
        const int cell = it->first;
        for (++it; it != cellParts_.end() && it->first == cell; ++it)
            box |= it->second;
        rects.push_back(box);
    }
}

void Renderer::collect(const Node& node, const QTransform& parentToView, double parentAlpha, double parentZ,
                       std::uint64_t epochSum) {
    if (node.isHidden()) return;
    // Qt applies the left transform first, so this maps node space to the parent and then to the
    // view.
    const QTransform toView = node.localTransform() * parentToView;
    // Alpha multiplies down the tree. A node at alpha 0 draws nothing, but its children are still
    // visited; they inherit 0 and draw nothing either.
    const double alpha = parentAlpha * std::clamp(node.alpha(), 0.0, 1.0);
    const double z = parentZ + node.zPosition();
    // z and attachEpoch are summed along the path from the root, so a change in any ancestor's
    // value changes every descendant's record.
    const std::uint64_t epoch = epochSum + node.attachEpoch();
    const QTransform viewToDevice = QTransform::fromScale(dpr_, dpr_);

    if (alpha > 0) {
        if (const auto* sprite = dynamic_cast<const SpriteNode*>(&node)) {
            const QRectF rect = sprite->contentRect();
            if (!rect.isEmpty()) {
                if (const auto& tex = sprite->texture()) {
                    const TexturePtr shown =
                        tex->tinted(sprite->color(), sprite->colorBlendFactor(), sprite->tintMode());
                    // The sprite's expected size in device pixels, from which paddedFor() picks a
                    // resolution. Example: 10 points wide at view scale 2 and ratio 2 gives 40
                    // pixels.
                    const QSizeF pixels(rect.width() * axisScale(toView.m11(), toView.m12()) * dpr_,
                                        rect.height() * axisScale(toView.m21(), toView.m22()) * dpr_);
                    const QImage& picture = shown->paddedFor(pixels);
                    // The cache is given the full picture-to-device transform, from picture to
                    // node to view to device. It returns the image already placed at a whole
                    // device pixel.
                    add(node.id(),
                        cache_.image(picture, pictureToNode(rect, picture.size()) * toView * viewToDevice,
                                     deviceTarget_),
                        alpha, sprite->blendMode(), z, epoch, false);
                } else {
                    add(node.id(),
                        cache_.color(sprite->color(), unitToRect(rect) * toView * viewToDevice,
                                     deviceTarget_),
                        alpha, sprite->blendMode(), z, epoch, false);
                }
            }
        } else if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
            const QTransform toDevice = toView * viewToDevice;
            const QRectF device = shape->deviceBounds(toDevice);
            if (!device.isEmpty() && device.intersects(deviceTarget_)) {
                // The raster is clipped to the device target grown by two pixels on each side.
                // Shapes always draw with alpha blending.
                const auto& raster = shape->raster(toDevice, deviceTarget_.adjusted(-2, -2, 2, 2));
                add(node.id(), {raster.image, raster.origin}, alpha, BlendMode::Alpha, z, epoch, false);
            }
        } else if (const auto* emitter = dynamic_cast<const EmitterNode*>(&node)) {
            if (!emitter->particles().empty() && emitter->particleTexture) {
                const Node& space = emitter->particleSpace();
                // Particles may live in another node's space. If so, that node's scene transform
                // is combined with the scene's view transform, and without a scene the identity
                // stands in for the latter.
                const QTransform spaceToView =
                    &space == &node ? toView
                                    : space.sceneTransform() *
                                          (node.scene() ? node.scene()->toViewTransform() : QTransform());
                const QTransform spaceToDevice = spaceToView * viewToDevice;
                const TexturePtr tex = emitter->particleTexture->tinted(emitter->particleColor,
                                                                        emitter->particleColorBlendFactor);
                // An empty particleSize means each particle is drawn at the texture's own size
                // times its scale.
                const QSizeF base = emitter->particleSize.isEmpty() ? tex->size() : emitter->particleSize;
                // One scale, taken from the x axis, sizes both dimensions of every particle's
                // picture.
                const double viewScale = axisScale(spaceToView.m11(), spaceToView.m12()) * dpr_;
                for (const auto& p : emitter->particles()) {
                    const double a = alpha * std::clamp(p.alpha, 0.0, 1.0);
                    // Invisible particles and those with a non-positive scale add nothing, not
                    // even damage.
                    if (a <= 0 || p.scale <= 0) continue;
                    const QSizeF size = base * p.scale;
                    const QRectF rect(-size.width() / 2, -size.height() / 2, size.width(), size.height());
                    const double c = std::cos(p.rotation), s = std::sin(p.rotation);
                    // Rotation by p.rotation radians about the particle's centre, then translation
                    // to its position in particle space.
                    const QTransform local(c, s, -s, c, p.position.x(), p.position.y());
                    const QImage& picture = tex->paddedFor(size * viewScale);
                    add(node.id(),
                        cache_.image(picture, pictureToNode(rect, picture.size()) * local * spaceToDevice,
                                     deviceTarget_),
                        a, emitter->particleBlendMode, z, epoch, true);
                }
            }
        }
    }
    for (const auto& c : node.children())
        collect(*c, toView, alpha, z, epoch);
}

QRegion Renderer::prepare(const Scene& scene, QSize targetSize, double devicePixelRatio) {
    // The cache's miss counter is cumulative, so it is read here to report only this frame's
    // resamplings.
    const long long resampled = cache_.misses();
    stats_ = {};
    if (targetSize != size_ || devicePixelRatio != dpr_ || scene.backgroundColor() != background_)
        valid_ = false;
    size_ = targetSize;
    dpr_ = devicePixelRatio;
    background_ = scene.backgroundColor();
    deviceTarget_ = QRect(QPoint(0, 0), devicePixels(size_, dpr_));

    items_.clear();
    // The previous frame's records and parts move to the last-frame lists for the diff. Clearing
    // the swapped-in lists reuses their storage. A record's part span indexes its own frame's
    // list, which is why old records are later passed lastParts_.
    std::swap(records_, lastRecords_);
    records_.clear();
    std::swap(parts_, lastParts_);
    parts_.clear();
    if (!scene.isHidden()) {
        const double alpha = std::clamp(scene.alpha(), 0.0, 1.0);
        for (const auto& c : scene.children())
            collect(*c, scene.toViewTransform(), alpha, 0, 0);
    }
    cache_.endFrame();
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) { return a.id < b.id; });
    // Summed z first, tree order among equals.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    stats_.items = static_cast<int>(items_.size());
    stats_.resampled = cache_.misses() - resampled;
    stats_.cacheBytes = cache_.bytes();

    // The cell grid uses ceiling division, so 1000 device pixels give 16 columns of 64. Cells are
    // cleared rather than rebuilt so their storage is reused.
    cellColumns_ = (deviceTarget_.width() + cellSide - 1) / cellSide;
    cells_.resize(static_cast<std::size_t>(cellColumns_) *
                  ((deviceTarget_.height() + cellSide - 1) / cellSide));
    for (auto& cell : cells_)
        cell.clear();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        // QRect::bottom() and right() are inclusive, so the division gives the last cell the item
        // really covers. Items are indexed in ascending order, which keeps each cell's list in
        // draw order.
        const QRect d = items_[static_cast<std::size_t>(i)].device & deviceTarget_;
        for (int y = d.top() / cellSide; y <= d.bottom() / cellSide; ++y)
            for (int x = d.left() / cellSide; x <= d.right() / cellSide; ++x)
                cells_[static_cast<std::size_t>(y * cellColumns_ + x)].push_back(i);
    }

    const QRect target(QPoint(0, 0), size_);
    QRegion dirty;
    if (!valid_) {
        valid_ = true;
        dirty = QRegion(target);
        // A full repaint counts every item as dirty.
        stats_.dirtyItems = stats_.items;
    } else {
        // Both lists are sorted by id: one walk finds what appeared, vanished or changed.
        std::vector<QRect> rects;
        auto now = records_.begin(), old = lastRecords_.begin();
        while (now != records_.end() || old != lastRecords_.end()) {
            // An id present only now damages its new bounds, and an id present only before damages
            // its old bounds.
            if (old == lastRecords_.end() || (now != records_.end() && now->id < old->id)) {
                addDamage(rects, *now++, parts_);
            } else if (now == records_.end() || old->id < now->id) {
                addDamage(rects, *old++, lastParts_);
            } else {
                // Record equality covers bounds, image key, origin, opacity step, blend, z, epoch
                // and part span. A changed drawable damages both where it was and where it is.
                const bool changed = now->volatileContent || old->volatileContent || !(*now == *old);
                if (changed) {
                    addDamage(rects, *now, parts_);
                    addDamage(rects, *old, lastParts_);
                }
                ++now;
                ++old;
                // Only ids that appeared, vanished or changed reach the dirty-item count.
                if (!changed) continue;
            }
            ++stats_.dirtyItems;
        }
        dirty = tiles_.coalesce(rects, size_, tile_);
    }
    stats_.dirtyRects = static_cast<int>(dirty.rectCount());
    for (const QRect& r : dirty)
        stats_.dirtyArea += static_cast<long long>(r.width()) * r.height();
    return dirty;
}

template <typename Clear, typename Draw>
void Renderer::forEachPart(const QRegion& region, const Clear& clear, const Draw& draw) const {
    for (const QRect& r : region) {
        // Region rectangles are in points, so each is turned into device pixels and clipped to the
        // target before use.
        const QRect d = deviceRect(r) & deviceTarget_;
        if (d.isEmpty()) continue;
        clear(d);
        // The items of the cells the rectangle spans, each once and in draw order.
        const int x0 = d.left() / cellSide, x1 = d.right() / cellSide;
        const int y0 = d.top() / cellSide, y1 = d.bottom() / cellSide;
        // A rectangle inside one cell uses that cell's list as it is, since it is already in draw
        // order.
        const std::vector<int>* list = &cells_[static_cast<std::size_t>(y0 * cellColumns_ + x0)];
        if (x1 != x0 || y1 != y0) {
            scratch_.clear();
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const auto& cell = cells_[static_cast<std::size_t>(y * cellColumns_ + x)];
                    scratch_.insert(scratch_.end(), cell.begin(), cell.end());
                }
            // For several cells, sorting the gathered indexes restores draw order, and unique
            // removes items that span more than one cell.
            std::sort(scratch_.begin(), scratch_.end());
            scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
            list = &scratch_;
        }
        for (const int i : *list) {
            const Item& item = items_[static_cast<std::size_t>(i)];
            // Each item is drawn only where it overlaps this rectangle, so an item under several
            // rectangles is blitted piecewise.
            const QRect part = item.device & d;
            if (!part.isEmpty()) draw(item, part);
        }
    }
}

bool Renderer::paintsDirectly(const QPainter& p) const {
    const QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image || p.hasClipping()) return false;
    return static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied &&
           (QTransform::fromScale(1 / dpr_, 1 / dpr_) * p.deviceTransform()).type() == QTransform::TxNone;
}

void Renderer::paint(QPainter& p, const QRegion& region, Under under) const {
    if (region.isEmpty()) return;
    // Transparent input skips clearing only when the background is fully transparent; an opaque or
    // partly opaque background is always laid first.
    const bool clear = under == Under::Anything || background_.alpha() != 0;
    if (paintsDirectly(p)) {
        auto& image = *static_cast<QImage*>(p.device());
        // The image holds premultiplied pixels, so the fill colour is premultiplied to match.
        const QRgb background = qPremultiply(background_.rgba());
        forEachPart(
            region,
            [&](const QRect& d) {
                if (clear) blit::fill(image, d, background);
            },
            [&](const Item& item, const QRect& part) {
                // Only Add uses additive blending; every other mode draws source-over.
                const auto blend = item.blend == BlendMode::Add ? blit::plus : blit::sourceOver;
                // The source rectangle is the part moved into the item image's own coordinates.
                blend(image, part.topLeft(), item.image, part.translated(-item.device.topLeft()), item.alpha);
            });
        return;
    }
    p.save();
    // Device pixels from here on: every item is a whole-pixel blit of part of its image, so a pixel
    // comes out the same whichever rectangle of whichever region repaints it.
    p.setWorldTransform(QTransform::fromScale(1 / dpr_, 1 / dpr_) * p.worldTransform());
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The -1 values force the first setState() to set both. After that, state changes only when an
    // item's alpha or mode differs from the previous one.
    double opacity = -1;
    int mode = -1;
    auto setState = [&](double a, QPainter::CompositionMode m) {
        if (a != opacity) p.setOpacity(opacity = a);
        if (m != mode) p.setCompositionMode(static_cast<QPainter::CompositionMode>(mode = m));
    };
    forEachPart(
        region,
        [&](const QRect& d) {
            if (!clear) return;
            // Source mode makes the background replace what is there, including with transparency,
            // instead of blending over it.
            setState(1, QPainter::CompositionMode_Source);
            p.fillRect(d, background_);
        },
        [&](const Item& item, const QRect& part) {
            setState(item.alpha, item.blend == BlendMode::Add ? QPainter::CompositionMode_Plus
                                                              : QPainter::CompositionMode_SourceOver);
            p.drawImage(part.topLeft(), item.image, part.translated(-item.device.topLeft()));
        });
    p.restore();
}

QImage Renderer::renderImage(const Scene& scene, double scale) {
    // The scene's size is rounded up to whole points.
    const QSize points(static_cast<int>(std::ceil(scene.size().width())),
                       static_cast<int>(std::ceil(scene.size().height())));
    QImage image(devicePixels(points, scale), QImage::Format_ARGB32_Premultiplied);
    // A null image, for example from an empty scene size, is returned without painting.
    if (image.isNull()) return image;
    // With the ratio set, the painter works in points as paint() requires. A fresh Renderer's
    // first prepare() returns the whole target, and the ratio is reset afterwards so the caller
    // gets plain pixels.
    image.setDevicePixelRatio(scale);
    Renderer r;
    const QRegion all = r.prepare(scene, points, scale);
    QPainter p(&image);
    r.paint(p, all);
    p.end();
    image.setDevicePixelRatio(1);
    return image;
}

} // namespace flurrin
