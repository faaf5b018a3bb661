#include "sprite/Renderer.h"

#include "sprite/EmitterNode.h"
#include "sprite/Scene.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {

// The outward-aligned bounds of a rectangle in target points, one point wider on every side for
// antialiased and filtered edges.
QRect alignedBounds(const QRectF& r) {
    return r.toAlignedRect().adjusted(-1, -1, 1, 1);
}

// Maps a picture with a one-pixel border (Texture::paddedFor) onto `rect` of node space (y up), the
// inner picture's top row at the top of the rectangle.
QTransform pictureToNode(const QRectF& rect, QSize paddedSize) {
    const double sx = rect.width() / (paddedSize.width() - 2);
    const double sy = rect.height() / (paddedSize.height() - 2);
    return QTransform(sx, 0, 0, -sy, rect.left() - sx, rect.top() + rect.height() + sy);
}

// Width of the columns that paint() cuts every repainted rectangle into.
constexpr int paintColumn = 16;

double axisScale(double a, double b) {
    return std::hypot(a, b);
}

} // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

void Renderer::addRecord(const Item& item, std::uint64_t epoch, bool volatileContent) {
    auto [it, inserted] = records_.try_emplace(item.id);
    Record& r = it->second;
    if (!inserted) {
        // Several particles of one emitter: one record covering them all.
        r.bounds = r.bounds.united(item.bounds);
        r.volatileContent = true;
        return;
    }
    r.bounds = item.bounds;
    r.transform = item.transform;
    r.image = item.image.cacheKey();
    r.origin = item.origin;
    r.color = item.color.rgba();
    r.alpha = item.alpha;
    r.blend = static_cast<int>(item.blend);
    r.z = item.z;
    r.epoch = epoch;
    r.volatileContent = volatileContent;
}

void Renderer::collect(const Node& node, const QTransform& parentToView, double parentAlpha, double parentZ,
                       std::uint64_t epochSum) {
    if (node.isHidden()) return;
    const QTransform toView = node.localTransform() * parentToView;
    const double alpha = parentAlpha * std::clamp(node.alpha(), 0.0, 1.0);
    const double z = parentZ + node.zPosition();
    const std::uint64_t epoch = epochSum + node.attachEpoch();
    const QRect target(QPoint(0, 0), size_);

    if (alpha > 0) {
        if (const auto* sprite = dynamic_cast<const SpriteNode*>(&node)) {
            const QRectF rect = sprite->contentRect();
            if (!rect.isEmpty()) {
                Item item;
                item.id = node.id();
                item.alpha = alpha;
                item.blend = sprite->blendMode();
                item.z = z;
                if (const auto& tex = sprite->texture()) {
                    const TexturePtr shown = tex->tinted(sprite->color(), sprite->colorBlendFactor());
                    const QSizeF pixels(rect.width() * axisScale(toView.m11(), toView.m12()) * dpr_,
                                        rect.height() * axisScale(toView.m21(), toView.m22()) * dpr_);
                    item.image = shown->paddedFor(pixels);
                    item.transform = pictureToNode(rect, item.image.size()) * toView;
                    item.bounds = alignedBounds(item.transform.mapRect(QRectF(item.image.rect())));
                } else {
                    item.kind = Item::Kind::Color;
                    item.rect = rect;
                    item.color = sprite->color();
                    item.transform = toView;
                    item.bounds = alignedBounds(toView.mapRect(rect));
                }
                if (item.bounds.intersects(target)) {
                    addRecord(item, epoch, false);
                    items_.push_back(std::move(item));
                }
            }
        } else if (const auto* shape = dynamic_cast<const ShapeNode*>(&node)) {
            const QTransform toDevice = toView * QTransform::fromScale(dpr_, dpr_);
            const QRectF device = shape->deviceBounds(toDevice);
            const QRect deviceTarget(0, 0, static_cast<int>(std::ceil(size_.width() * dpr_)),
                                     static_cast<int>(std::ceil(size_.height() * dpr_)));
            if (!device.isEmpty() && device.intersects(deviceTarget)) {
                const auto& raster = shape->raster(toDevice, deviceTarget.adjusted(-2, -2, 2, 2));
                Item item;
                item.kind = Item::Kind::Raster;
                item.id = node.id();
                item.image = raster.image;
                item.origin = raster.origin;
                item.alpha = alpha;
                item.z = z;
                const QRectF rasterRect(raster.origin, raster.image.size());
                item.bounds = alignedBounds(QRectF(rasterRect.topLeft() / dpr_, rasterRect.size() / dpr_));
                addRecord(item, epoch, false);
                items_.push_back(std::move(item));
            }
        } else if (const auto* emitter = dynamic_cast<const EmitterNode*>(&node)) {
            if (!emitter->particles().empty() && emitter->particleTexture) {
                const Node& space = emitter->particleSpace();
                const QTransform spaceToView =
                    &space == &node ? toView
                                    : space.sceneTransform() *
                                          (node.scene() ? node.scene()->toViewTransform() : QTransform());
                const TexturePtr tex = emitter->particleTexture->tinted(emitter->particleColor,
                                                                        emitter->particleColorBlendFactor);
                const QSizeF base = emitter->particleSize.isEmpty() ? tex->size() : emitter->particleSize;
                const double viewScale = axisScale(spaceToView.m11(), spaceToView.m12()) * dpr_;
                for (const auto& p : emitter->particles()) {
                    const double a = alpha * std::clamp(p.alpha, 0.0, 1.0);
                    if (a <= 0 || p.scale <= 0) continue;
                    const QSizeF size = base * p.scale;
                    const QRectF rect(-size.width() / 2, -size.height() / 2, size.width(), size.height());
                    const double c = std::cos(p.rotation), s = std::sin(p.rotation);
                    const QTransform local(c, s, -s, c, p.position.x(), p.position.y());
                    Item item;
                    item.id = node.id();
                    item.alpha = a;
                    item.blend = emitter->particleBlendMode;
                    item.z = z;
                    item.image = tex->paddedFor(size * viewScale);
                    item.transform = pictureToNode(rect, item.image.size()) * local * spaceToView;
                    item.bounds = alignedBounds(item.transform.mapRect(QRectF(item.image.rect())));
                    if (!item.bounds.intersects(target)) continue;
                    addRecord(item, epoch, true);
                    items_.push_back(std::move(item));
                }
            }
        }
    }
    for (const auto& c : node.children())
        collect(*c, toView, alpha, z, epoch);
}

QRegion Renderer::prepare(const Scene& scene, QSize targetSize, double devicePixelRatio) {
    stats_ = {};
    if (targetSize != size_ || devicePixelRatio != dpr_ || scene.backgroundColor() != background_)
        valid_ = false;
    size_ = targetSize;
    dpr_ = devicePixelRatio;
    background_ = scene.backgroundColor();

    items_.clear();
    std::swap(records_, lastRecords_);
    records_.clear();
    if (!scene.isHidden()) {
        const double alpha = std::clamp(scene.alpha(), 0.0, 1.0);
        for (const auto& c : scene.children())
            collect(*c, scene.toViewTransform(), alpha, 0, 0);
    }
    // Summed z first, tree order among equals.
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.z < b.z; });
    stats_.items = static_cast<int>(items_.size());

    const QRect target(QPoint(0, 0), size_);
    QRegion dirty;
    if (!valid_) {
        valid_ = true;
        dirty = QRegion(target);
        stats_.dirtyItems = stats_.items;
    } else {
        std::vector<QRect> rects;
        for (const auto& [id, now] : records_) {
            const auto old = lastRecords_.find(id);
            if (old == lastRecords_.end()) {
                rects.push_back(now.bounds);
                ++stats_.dirtyItems;
            } else if (now.volatileContent || old->second.volatileContent || !(now == old->second)) {
                rects.push_back(now.bounds);
                rects.push_back(old->second.bounds);
                ++stats_.dirtyItems;
            }
        }
        for (const auto& [id, old] : lastRecords_)
            if (!records_.contains(id)) {
                rects.push_back(old.bounds);
                ++stats_.dirtyItems;
            }
        for (auto& r : rects)
            r &= target;
        std::erase_if(rects, [](const QRect& r) { return r.isEmpty(); });
        dirty = coalesce(rects);
    }
    stats_.dirtyRects = static_cast<int>(dirty.rectCount());
    for (const QRect& r : dirty)
        stats_.dirtyArea += static_cast<long long>(r.width()) * r.height();
    return dirty;
}

QRegion Renderer::coalesce(const std::vector<QRect>& rects) const {
    if (rects.empty()) return {};
    // Every rectangle spans whole paint columns (see paint()).
    auto widen = [](const QRect& r) {
        const int x0 = r.left() / paintColumn * paintColumn;
        const int x1 = (r.right() / paintColumn + 1) * paintColumn - 1;
        return QRect(QPoint(x0, r.top()), QPoint(x1, r.bottom()));
    };
    const QRect target(QPoint(0, 0), size_);
    if (tile_ <= 0) {
        QRegion region;
        for (const auto& rect : rects)
            region += widen(rect) & target;
        return region;
    }
    // Mark the cells (a paint column wide, a tile high) the rectangles touch, then merge each row's
    // runs of cells into bands that continue downward while the next row has the same run.
    const int cols = (size_.width() + paintColumn - 1) / paintColumn;
    const int rows = (size_.height() + tile_ - 1) / tile_;
    std::vector<std::uint8_t> marked(static_cast<std::size_t>(cols) * rows, 0);
    for (const auto& r : rects) {
        const int x0 = r.left() / paintColumn, x1 = std::min(cols - 1, r.right() / paintColumn);
        const int y0 = r.top() / tile_, y1 = std::min(rows - 1, r.bottom() / tile_);
        for (int y = y0; y <= y1; ++y)
            std::fill_n(marked.begin() + static_cast<std::ptrdiff_t>(y) * cols + x0, x1 - x0 + 1, 1);
    }
    struct Band {
        int x0, x1, y0, y1; // in cells, inclusive
    };
    std::vector<Band> open, next, done;
    for (int y = 0; y < rows; ++y) {
        next.clear();
        const auto* row = marked.data() + static_cast<std::ptrdiff_t>(y) * cols;
        for (int x = 0; x < cols;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < cols && row[end + 1])
                ++end;
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Band& b) { return b.x0 == x && b.x1 == end; });
            if (same != open.end()) {
                same->y1 = y;
                next.push_back(*same);
                same->x0 = -1; // carried on
            } else {
                next.push_back({x, end, y, y});
            }
            x = end + 1;
        }
        for (const auto& b : open)
            if (b.x0 >= 0) done.push_back(b);
        std::swap(open, next);
    }
    done.insert(done.end(), open.begin(), open.end());
    std::vector<QRect> out;
    out.reserve(done.size());
    for (const auto& b : done)
        out.push_back(QRect(QPoint(b.x0 * paintColumn, b.y0 * tile_),
                            QPoint((b.x1 + 1) * paintColumn - 1, (b.y1 + 1) * tile_ - 1)) &
                      target);
    // Bands do not overlap, so they make a valid region as they are.
    QRegion region;
    region.setRects(out.data(), static_cast<int>(out.size()));
    return region;
}

void Renderer::drawItem(QPainter& p, const Item& item, const QTransform& base) const {
    p.setOpacity(item.alpha);
    p.setCompositionMode(item.blend == BlendMode::Add ? QPainter::CompositionMode_Plus
                                                      : QPainter::CompositionMode_SourceOver);
    switch (item.kind) {
    case Item::Kind::Image:
        p.setWorldTransform(item.transform * base);
        p.drawImage(QPointF(0, 0), item.image);
        break;
    case Item::Kind::Color:
        p.setWorldTransform(item.transform * base);
        p.fillRect(item.rect, item.color);
        break;
    case Item::Kind::Raster:
        p.setWorldTransform(QTransform::fromScale(1 / dpr_, 1 / dpr_) * base);
        p.drawImage(item.origin, item.image);
        break;
    }
}

void Renderer::paint(QPainter& p, const QRegion& region) const {
    if (region.isEmpty()) return;
    // QPainter's transformed-image spans depend on where a span starts, so every rectangle is cut at
    // fixed column edges and images are drawn without edge antialiasing (their borders are
    // transparent): a pixel then comes out the same whether a full or a partial repaint draws it.
    const int columns = (size_.width() + paintColumn - 1) / paintColumn;
    std::vector<std::vector<int>> byColumn(static_cast<std::size_t>(std::max(columns, 0)));
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const QRect& b = items_[static_cast<std::size_t>(i)].bounds;
        const int c0 = std::max(0, b.left() / paintColumn);
        const int c1 = std::min(columns - 1, b.right() / paintColumn);
        for (int c = c0; c <= c1; ++c)
            byColumn[static_cast<std::size_t>(c)].push_back(i);
    }
    p.save();
    const QTransform base = p.worldTransform();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& r : region) {
        for (int c = std::max(0, r.left() / paintColumn); c < columns && c * paintColumn <= r.right(); ++c) {
            const QRect part = r & QRect(c * paintColumn, 0, paintColumn, size_.height());
            if (part.isEmpty()) continue;
            p.setWorldTransform(base);
            p.setClipRect(part);
            p.setOpacity(1);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(part, background_);
            for (int i : byColumn[static_cast<std::size_t>(c)]) {
                const Item& item = items_[static_cast<std::size_t>(i)];
                if (item.bounds.intersects(part)) drawItem(p, item, base);
            }
        }
    }
    p.restore();
}

QImage Renderer::renderImage(const Scene& scene, double scale) {
    const QSize points(static_cast<int>(std::ceil(scene.size().width())),
                       static_cast<int>(std::ceil(scene.size().height())));
    QImage image(static_cast<int>(std::ceil(points.width() * scale)),
                 static_cast<int>(std::ceil(points.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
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
