#include "sprite/ShapeNode.h"

#include <QPainter>
#include <cmath>

namespace flurrin {

ShapeNodePtr ShapeNode::make() {
    return std::make_shared<ShapeNode>();
}

ShapeNodePtr ShapeNode::make(const QPainterPath& path) {
    auto s = make();
    s->path_ = path;
    return s;
}

ShapeNodePtr ShapeNode::circle(double radius) {
    QPainterPath p;
    p.addEllipse(QPointF(0, 0), radius, radius);
    return make(p);
}

ShapeNodePtr ShapeNode::rect(const QRectF& r, double cornerRadius) {
    QPainterPath p;
    if (cornerRadius > 0)
        p.addRoundedRect(r, cornerRadius, cornerRadius);
    else
        p.addRect(r);
    return make(p);
}

void ShapeNode::changed() {
    ++version_;
}

void ShapeNode::setPath(const QPainterPath& path) {
    path_ = path;
    changed();
}

void ShapeNode::clearPath() {
    path_ = QPainterPath();
    changed();
}

void ShapeNode::setFillColor(const QColor& c) {
    if (c == fill_) return;
    fill_ = c;
    changed();
}

void ShapeNode::setStrokeColor(const QColor& c) {
    if (c == stroke_) return;
    stroke_ = c;
    changed();
}

void ShapeNode::setLineWidth(double w) {
    if (w == lineWidth_) return;
    lineWidth_ = w;
    changed();
}

void ShapeNode::setLineCap(Qt::PenCapStyle c) {
    if (c == cap_) return;
    cap_ = c;
    changed();
}

void ShapeNode::setLineJoin(Qt::PenJoinStyle j) {
    if (j == join_) return;
    join_ = j;
    changed();
}

void ShapeNode::setAntialiased(bool on) {
    if (on == antialiased_) return;
    antialiased_ = on;
    changed();
}

namespace {
bool strokes(const QColor& stroke, double width) {
    return stroke.alpha() > 0 && width > 0;
}
} // namespace

QRectF ShapeNode::contentRect() const {
    if (path_.isEmpty()) return {};
    QRectF r = path_.controlPointRect();
    // Miter joins reach up to twice the half width beyond the path (Qt's default miter limit).
    if (strokes(stroke_, lineWidth_)) r = r.adjusted(-lineWidth_, -lineWidth_, lineWidth_, lineWidth_);
    return r;
}

QRectF ShapeNode::deviceBounds(const QTransform& toDevice) const {
    const QRectF r = contentRect();
    if (r.isEmpty()) return {};
    return toDevice.mapRect(r).adjusted(-2, -2, 2, 2);
}

const ShapeNode::Raster& ShapeNode::raster(const QTransform& toDevice, const QRect& deviceClip) const {
    // Rasters are placed on whole pixels: a shape that only moves keeps its raster, and only the
    // fraction of its translation is part of the cache key.
    const double ix = std::floor(toDevice.dx());
    const double iy = std::floor(toDevice.dy());
    const QPoint shift(static_cast<int>(ix), static_cast<int>(iy));
    const QTransform local(toDevice.m11(), toDevice.m12(), toDevice.m21(), toDevice.m22(), toDevice.dx() - ix,
                           toDevice.dy() - iy);
    // A shape reaching far beyond the target is rastered only where the target is.
    const bool clipped = !deviceClip.contains(deviceBounds(toDevice).toAlignedRect());
    const QTransform& key = clipped ? toDevice : local;
    const bool fresh = rasterVersion_ == version_ && rasterKey_ == key && rasterClipped_ == clipped &&
                       (!clipped || rasterClip_ == deviceClip);
    if (!fresh) {
        rasterVersion_ = version_;
        rasterKey_ = key;
        rasterClipped_ = clipped;
        rasterClip_ = deviceClip;
        const QRect area = clipped ? deviceBounds(toDevice).toAlignedRect() & deviceClip
                                   : deviceBounds(local).toAlignedRect();
        rasterTopLeft_ = area.topLeft();
        raster_.image = QImage(area.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        raster_.image.fill(Qt::transparent);
        if (!area.isEmpty() && !path_.isEmpty()) {
            QPainter p(&raster_.image);
            p.setRenderHint(QPainter::Antialiasing, antialiased_);
            p.setTransform(key * QTransform::fromTranslate(-area.left(), -area.top()));
            if (fill_.alpha() > 0) p.fillPath(path_, fill_);
            if (strokes(stroke_, lineWidth_))
                p.strokePath(path_, QPen(stroke_, lineWidth_, Qt::SolidLine, cap_, join_));
        }
    }
    raster_.origin = clipped ? rasterTopLeft_ : rasterTopLeft_ + shift;
    return raster_;
}

} // namespace flurrin
