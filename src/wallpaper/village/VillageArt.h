#pragma once

#include "sprite/Texture.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <functional>
#include <vector>

class QPainter;

namespace flurrin::VillageArt {

// Every picture of the painted village, drawn in code. Shapes that vary take a seed and draw their
// random values from their own SeededRNG in a fixed order, so a seed always gives the same picture.
// Coordinates have their origin at the lower left, y up, in points. Main thread only.

// Pixels per point of the village's textures, unless a texture says otherwise.
inline constexpr double scale = 1.5;

// A colour from components 0 ... 1.
QColor c(double r, double g, double b, double a = 1);
QColor snowWhite();
QColor snowBlue();
QColor spruceGreen();
QColor spruceDark();

// A texture of `width` x `height` points at `pixelsPerPoint`, painted by `draw` (round caps and joins).
TexturePtr texture(double width, double height, double pixelsPerPoint,
                   const std::function<void(QPainter&)>& draw,
                   TextureEdges edges = TextureEdges::Transparent);

// A fractal ridge of 33 points from x 0 to `width`, its heights stretched to fill base ... top
// (top >= base; base == top gives a flat line).
std::vector<QPointF> ridge(double width, double base, double top, double rough, std::uint64_t seed);
// A smooth hill line of 121 points from x 0 to `width` about height `y`.
std::vector<QPointF> smoothHill(double width, double y, double amp, std::uint64_t seed);
// Fills the area under the line `points` (at least one) down to `botY` with a vertical gradient
// from `top` at `topY` to `bottom` at `botY`, extended beyond both.
void fillUnder(QPainter& p, const std::vector<QPointF>& points, const QColor& top, const QColor& bottom,
               double topY, double botY);

// A mountain range with snowy tops and translucent shadowed slopes.
TexturePtr mountains(double width, double height, double base, double top, std::uint64_t seed,
                     const QColor& snow, const QColor& low, const QColor& shade);
// One snowy spruce whose foot is at (x, y), `h` high.
void spruce(QPainter& p, double x, double y, double h, const QColor& green, const QColor& dark,
            const QColor& snow);
// A hill with a row of spruces along its line and snow over their feet.
TexturePtr forestHill(double width, double height, double y, double amp, double treeH, double density,
                      std::uint64_t seed);

struct Snowfield {
    TexturePtr texture;
    std::vector<QPointF> points; // the field's line, where houses stand
};
// A snowfield with bluish hollows.
Snowfield snowfield(double width, double height, double y, double amp, std::uint64_t seed);

// One drawn wooden house.
struct House {
    TexturePtr texture;
    QSizeF size;                 // points of the texture's drawing area
    std::vector<QRectF> windows; // in the texture's points
    QPointF chimney;             // just above the chimney, where smoke starts
};
// The windows of a house whose wall is `wallWidth` wide: one in the middle up to 66, else two.
std::vector<QRectF> houseWindows(double wallWidth);
// Drawn once per seed and process.
House house(std::uint64_t seed);

// The moon at `phase` (0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter), 40 x 40 points.
TexturePtr moon(double phase);
// A soft cloud of fourteen puffs, 260 x 90.
TexturePtr cloud(std::uint64_t seed);
// A vertical gradient, `top` at the top, stretched by its users over any size (its edges clamped, so
// the stretch does not fade them).
TexturePtr gradient(const QColor& top, const QColor& bottom);

// Shared glows, made once per process.
const TexturePtr& windowGlow();
const TexturePtr& dot();
const TexturePtr& sunGlow();
const TexturePtr& moonGlow();

} // namespace flurrin::VillageArt
