#include "sprite/ShapeNode.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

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

// Lines up to this many device pixels wide, without a fill, are drawn by strokeThin().
constexpr double thinLine = 3;

// How much of a pixel whose centre lies at `d` a line covering [from, to] covers, measured along
// one axis.
double overlap(double d, double from, double to) {
    return std::max(0.0, std::min(d + 0.5, to) - std::max(d - 0.5, from));
}

// Draws the polygons, in the image's pixels, as a line `width` pixels wide in premultiplied `colour`,
// each pixel as covered as it is near the closest segment: one union, however the segments overlap,
// with round joins. The ends of open polygons take `cap`. A thin line drawn so costs a few hundred
// pixel visits a segment, where QPainter's stroker hands the many spans of a screen-wide wire to a
// pool of threads every time the wire sways.
void strokeThin(QImage& image, const QList<QPolygonF>& polygons, double width, Qt::PenCapStyle cap,
                QRgb colour) {
    const int w = image.width(), h = image.height();
    std::vector<float> cover(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0.f);
    const double reach = width / 2 + 0.5;
    // How far a flat or square end reaches beyond its point.
    const double beyond = cap == Qt::SquareCap ? width / 2 : 0;
    for (const QPolygonF& polygon : polygons) {
        const bool open = polygon.size() > 1 && !polygon.isClosed();
        for (qsizetype i = 0; i + 1 < polygon.size(); ++i) {
            const QPointF a = polygon[i], ab = polygon[i + 1] - a;
            const double length = std::hypot(ab.x(), ab.y());
            if (length == 0) continue;
            // A flat or square end cuts the line across; elsewhere the segments end round.
            const bool cutStart = open && cap != Qt::RoundCap && i == 0;
            const bool cutEnd = open && cap != Qt::RoundCap && i + 2 == polygon.size();
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x(), a.x() + ab.x()) - reach)));
            const int x1 =
                std::min(w - 1, static_cast<int>(std::ceil(std::max(a.x(), a.x() + ab.x()) + reach)));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y(), a.y() + ab.y()) - reach)));
            const int y1 =
                std::min(h - 1, static_cast<int>(std::ceil(std::max(a.y(), a.y() + ab.y()) + reach)));
            for (int y = y0; y <= y1; ++y) {
                float* row = cover.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                for (int x = x0; x <= x1; ++x) {
                    const QPointF ap = QPointF(x + 0.5, y + 0.5) - a;
                    const double along = QPointF::dotProduct(ap, ab) / length;
                    const double t =
                        std::clamp(along, cutStart ? -reach : 0.0, cutEnd ? length + reach : length);
                    const QPointF off = ap - (t / length) * ab;
                    double c = overlap(std::sqrt(QPointF::dotProduct(off, off)), -width / 2, width / 2);
                    if (cutStart || cutEnd)
                        c *= overlap(along, cutStart ? -beyond : -reach,
                                     cutEnd ? length + beyond : length + reach);
                    row[x] = std::max(row[x], static_cast<float>(c));
                }
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        const float* row = cover.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            if (row[x] <= 0) continue;
            const auto scale = [&](int channel) { return static_cast<int>(std::lround(channel * row[x])); };
            out[x] = qRgba(scale(qRed(colour)), scale(qGreen(colour)), scale(qBlue(colour)),
                           scale(qAlpha(colour)));
        }
    }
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
        const QTransform toRaster = key * QTransform::fromTranslate(-area.left(), -area.top());
        const double deviceWidth = lineWidth_ * std::sqrt(std::abs(key.determinant()));
        const bool thin =
            fill_.alpha() == 0 && antialiased_ && strokes(stroke_, lineWidth_) && deviceWidth <= thinLine;
        if (!area.isEmpty() && !path_.isEmpty()) {
            if (thin) {
                strokeThin(raster_.image, path_.toSubpathPolygons(toRaster), deviceWidth, cap_,
                           qPremultiply(stroke_.rgba()));
            } else {
                QPainter p(&raster_.image);
                p.setRenderHint(QPainter::Antialiasing, antialiased_);
                p.setTransform(toRaster);
                if (fill_.alpha() > 0) p.fillPath(path_, fill_);
                if (strokes(stroke_, lineWidth_))
                    p.strokePath(path_, QPen(stroke_, lineWidth_, Qt::SolidLine, cap_, join_));
            }
        }
    }
    raster_.origin = clipped ? rasterTopLeft_ : rasterTopLeft_ + shift;
    return raster_;
}

} // namespace flurrin
