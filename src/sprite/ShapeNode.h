#pragma once

#include "sprite/Node.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>

namespace flurrin {

class ShapeNode;
using ShapeNodePtr = std::shared_ptr<ShapeNode>;

// A path (sub-paths, lines, quadratic and cubic curves, circles) in node coordinates (y up), filled
// and stroked. The path's own fill rule applies. Its raster is cached until the path, the style or
// the drawn scale changes; unchanged shapes cost a blit. A thin line (up to 3 device pixels) that is
// not filled is drawn with round joins whatever its join (at that width the eye cannot tell joins
// apart), and so several times faster.
class ShapeNode : public Node {
public:
    static ShapeNodePtr make();
    static ShapeNodePtr make(const QPainterPath& path);
    static ShapeNodePtr circle(double radius);
    static ShapeNodePtr rect(const QRectF& r, double cornerRadius = 0);

    const QPainterPath& path() const { return path_; }
    void setPath(const QPainterPath& path);
    // An empty path draws nothing.
    void clearPath();
    const QColor& fillColor() const { return fill_; }
    void setFillColor(const QColor& c);
    const QColor& strokeColor() const { return stroke_; }
    void setStrokeColor(const QColor& c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    Qt::PenCapStyle lineCap() const { return cap_; }
    void setLineCap(Qt::PenCapStyle c);
    Qt::PenJoinStyle lineJoin() const { return join_; }
    void setLineJoin(Qt::PenJoinStyle j);
    bool isAntialiased() const { return antialiased_; }
    void setAntialiased(bool on);

    QRectF contentRect() const override;
    // Changes with every change of path or style.
    std::uint64_t version() const { return version_; }

    // Renderer use: the raster of the shape for a node-to-device-pixels transform `toDevice`, limited
    // to `deviceClip`, and where its top-left pixel lies on the device (whole pixels, so a shape that
    // only moves reuses its raster without resampling).
    struct Raster {
        QImage image;
        QPoint origin;
    };
    const Raster& raster(const QTransform& toDevice, const QRect& deviceClip) const;
    // The device bounds of the shape's raster under `toDevice` (stroke included).
    QRectF deviceBounds(const QTransform& toDevice) const;

private:
    void changed();

    QPainterPath path_;
    QColor fill_{Qt::transparent};
    QColor stroke_{Qt::white};
    double lineWidth_ = 1;
    Qt::PenCapStyle cap_ = Qt::FlatCap;
    Qt::PenJoinStyle join_ = Qt::MiterJoin;
    bool antialiased_ = true;
    std::uint64_t version_ = 1;

    mutable Raster raster_;
    mutable std::uint64_t rasterVersion_ = 0;
    mutable QTransform rasterKey_;
    mutable QRect rasterClip_;
    mutable bool rasterClipped_ = false;
    mutable QPoint rasterTopLeft_;
};

} // namespace flurrin
