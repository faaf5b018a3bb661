#pragma once

#include <QColor>
#include <QGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <numbers>
#include <utility>
#include <vector>

namespace flurrin::art {

// The traps of drawing art with QPainter, in one place.

using Stops = std::vector<std::pair<double, QColor>>;

constexpr double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

// A colour from components 0 ... 1.
inline QColor rgba(double r, double g, double b, double a = 1) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b),
                            static_cast<float>(a));
}

// A path whose self-overlapping parts fill (non-zero winding).
QPainterPath windingPath();

// Turns antialiasing on before clipping, so clip edges are smooth; intersects with the current clip.
void clipTo(QPainter& p, const QPainterPath& path);
void clipTo(QPainter& p, const QRectF& rect);

// Fills with a linear gradient from `start` to `end` (component interpolation). Unless `extendBefore`
// / `extendAfter`, nothing is painted before the start or beyond the end along the line. The area
// painted is `area` (default: everything the clip lets through, bounded by the device).
void fillLinearGradient(QPainter& p, QPointF start, QPointF end, const Stops& stops,
                        bool extendBefore = false, bool extendAfter = false);

// Fills with a radial gradient between circle (c0, r0) and circle (c1, r1) (component interpolation).
// Unless `extendAfter`, nothing is painted outside the end circle; unless `extendBefore`, nothing
// inside the start circle (when r0 > 0). The start circle must lie inside the end circle.
void fillRadialGradient(QPainter& p, QPointF c0, double r0, QPointF c1, double r1, const Stops& stops,
                        bool extendBefore = false, bool extendAfter = false);

// A path of the ellipse inscribed in `r`.
QPainterPath ellipse(const QRectF& r);

} // namespace flurrin::art
