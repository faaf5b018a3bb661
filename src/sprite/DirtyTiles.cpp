#include "sprite/DirtyTiles.h"

#include <algorithm>

namespace flurrin {

QRegion DirtyTiles::coalesce(const std::vector<QRect>& rects, QSize size, int tile) {
    const QRect target(QPoint(0, 0), size);
    if (tile <= 0) {
        QRegion region;
        for (const auto& rect : rects)
            region += rect & target;
        return region;
    }
    // Each rectangle's run of tiles on each row it spans, sorted by row and merged where runs overlap or
    // touch.
    runs_.clear();
    for (const auto& rect : rects) {
        const QRect r = rect & target;
        if (r.isEmpty()) continue;
        const int x0 = r.left() / tile, x1 = r.right() / tile;
        for (int y = r.top() / tile; y <= r.bottom() / tile; ++y)
            runs_.push_back({y, x0, x1});
    }
    std::sort(runs_.begin(), runs_.end(),
              [](const Run& a, const Run& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    std::size_t merged = 0;
    for (const Run& run : runs_) {
        if (merged > 0 && runs_[merged - 1].y == run.y && run.x0 <= runs_[merged - 1].x1 + 1)
            runs_[merged - 1].x1 = std::max(runs_[merged - 1].x1, run.x1);
        else
            runs_[merged++] = run;
    }
    runs_.resize(merged);

    // A QRegion is a stack of bands: each band's rectangles share their top and height, lie in column
    // order and neither overlap nor touch. Each row of tiles is such a band; a row with the same runs as
    // the row above continues that band downward.
    out_.clear();
    std::size_t bandRuns = 0;  // where the band's runs begin in runs_
    std::size_t bandRects = 0; // where the band's rectangles begin in out_
    for (std::size_t i = 0; i < runs_.size();) {
        std::size_t end = i;
        while (end < runs_.size() && runs_[end].y == runs_[i].y)
            ++end;
        const bool continues =
            i > 0 && runs_[i].y == runs_[i - 1].y + 1 && end - i == out_.size() - bandRects &&
            std::equal(runs_.begin() + static_cast<std::ptrdiff_t>(i),
                       runs_.begin() + static_cast<std::ptrdiff_t>(end),
                       runs_.begin() + static_cast<std::ptrdiff_t>(bandRuns),
                       [](const Run& a, const Run& b) { return a.x0 == b.x0 && a.x1 == b.x1; });
        if (continues) {
            for (std::size_t k = bandRects; k < out_.size(); ++k)
                out_[k].setBottom(out_[k].bottom() + tile);
        } else {
            bandRuns = i;
            bandRects = out_.size();
            for (std::size_t k = i; k < end; ++k)
                out_.emplace_back(runs_[k].x0 * tile, runs_[k].y * tile,
                                  (runs_[k].x1 - runs_[k].x0 + 1) * tile, tile);
        }
        i = end;
    }
    // Cut at the target's right and bottom edges: a band's rectangles keep one height.
    for (QRect& r : out_)
        r &= target;
    QRegion region;
    region.setRects(out_.data(), static_cast<int>(out_.size()));
    return region;
}

} // namespace flurrin
