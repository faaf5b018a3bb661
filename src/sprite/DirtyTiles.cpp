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

    // Runs continue the bands of the row above that have the same columns; the others end.
    open_.clear();
    done_.clear();
    int openRow = -2; // the row the open bands reach down to
    for (std::size_t i = 0; i < runs_.size();) {
        const int y = runs_[i].y;
        if (y != openRow + 1) {
            done_.insert(done_.end(), open_.begin(), open_.end());
            open_.clear();
        }
        next_.clear();
        std::size_t cursor = 0;
        for (; i < runs_.size() && runs_[i].y == y; ++i) {
            const Run& run = runs_[i];
            // Open bands are in column order, like the runs: those left of this run end here.
            while (cursor < open_.size() && open_[cursor].x0 < run.x0)
                done_.push_back(open_[cursor++]);
            if (cursor < open_.size() && open_[cursor].x0 == run.x0 && open_[cursor].x1 == run.x1) {
                open_[cursor].y1 = y;
                next_.push_back(open_[cursor++]);
            } else {
                next_.push_back({run.x0, run.x1, y, y});
            }
        }
        done_.insert(done_.end(), open_.begin() + static_cast<std::ptrdiff_t>(cursor), open_.end());
        std::swap(open_, next_);
        openRow = y;
    }
    done_.insert(done_.end(), open_.begin(), open_.end());

    out_.clear();
    for (const auto& b : done_)
        out_.push_back(
            QRect(QPoint(b.x0 * tile, b.y0 * tile), QPoint((b.x1 + 1) * tile - 1, (b.y1 + 1) * tile - 1)) &
            target);
    // Bands do not overlap, so they make a valid region as they are.
    QRegion region;
    region.setRects(out_.data(), static_cast<int>(out_.size()));
    return region;
}

} // namespace flurrin
