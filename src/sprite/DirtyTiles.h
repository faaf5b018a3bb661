#pragma once

#include <QRect>
#include <QRegion>
#include <QSize>
#include <vector>

namespace flurrin {

// Turns a frame's changed rectangles into the region to repaint: every tile of a square grid that a
// rectangle touches, as runs of tiles along the rows, rows with the same runs joined into one band. It is
// a region in Qt's banded form, so uniting, intersecting and clipping it (as the widget system does) give
// true results. Fewer, slightly larger rectangles cost the window system less than many exact ones. The
// work grows with the rectangles, not with the target's size.
class DirtyTiles {
public:
    // `rects` in points, clipped here to a target of `size`; `tile` points per tile, 0 for the exact union.
    QRegion coalesce(const std::vector<QRect>& rects, QSize size, int tile);

private:
    struct Run {
        int y, x0, x1; // a row of tiles and its first and last column
    };
    // Scratch kept between frames to spare allocations.
    std::vector<Run> runs_;
    std::vector<QRect> out_;
};

} // namespace flurrin
