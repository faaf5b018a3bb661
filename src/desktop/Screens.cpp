#include "desktop/Screens.h"

#include "desktop/Desktop.h"

#include <algorithm>

namespace flurrin {
namespace {

bool overlaps(int a0, int a1, int b0, int b1) {
    return a0 <= b1 && b0 <= a1;
}

// The monitor less every strut that reaches into it from a root-window edge. A strut that would leave
// nothing of the monitor is ignored.
QRect visibleOf(const QRect& m, const ScreenLayout& layout) {
    int left = m.left(), right = m.right() + 1, top = m.top(), bottom = m.bottom() + 1;
    const int rootW = layout.root.width(), rootH = layout.root.height();
    for (const Strut& s : layout.struts) {
        if (s.bottom > 0 && overlaps(s.bottomStartX, s.bottomEndX, m.left(), m.right())) {
            const int edge = rootH - s.bottom;
            if (edge > top && edge < bottom) bottom = edge;
        }
        if (s.top > 0 && overlaps(s.topStartX, s.topEndX, m.left(), m.right())) {
            if (s.top > top && s.top < bottom) top = s.top;
        }
        if (s.left > 0 && overlaps(s.leftStartY, s.leftEndY, m.top(), m.bottom())) {
            if (s.left > left && s.left < right) left = s.left;
        }
        if (s.right > 0 && overlaps(s.rightStartY, s.rightEndY, m.top(), m.bottom())) {
            const int edge = rootW - s.right;
            if (edge > left && edge < right) right = edge;
        }
    }
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

QRect Screens::primaryGeometry(const ScreenLayout& layout) {
    if (layout.monitors.empty()) return {};
    const auto it = std::ranges::find_if(layout.monitors, &Monitor::primary);
    return it != layout.monitors.end() ? it->geometry : layout.monitors.front().geometry;
}

std::vector<Screen> Screens::fromLayout(const ScreenLayout& layout) {
    const QRect primaryRect = primaryGeometry(layout);
    const GlobalCoords coords(primaryRect);
    std::vector<Screen> out;
    bool primaryTaken = false;
    for (const Monitor& m : layout.monitors) {
        QRect visible;
        // _NET_WORKAREA is one rectangle over the whole root, so it describes a monitor only when
        // there is a single one; otherwise the struts say what each monitor loses.
        if (layout.monitors.size() == 1 && layout.workArea && layout.struts.empty())
            visible = m.geometry.intersected(*layout.workArea);
        if (visible.isEmpty()) visible = visibleOf(m.geometry, layout);
        Screen s{m.name, coords.toGlobal(QRectF(m.geometry)), coords.toGlobal(QRectF(visible)), m.scale,
                 false};
        if (!primaryTaken && m.geometry == primaryRect) {
            s.primary = true;
            primaryTaken = true;
            out.insert(out.begin(), s);
        } else {
            out.push_back(s);
        }
    }
    return out;
}

std::vector<Screen> Screens::list() {
    return fromLayout(Desktop::sources().screens->layout());
}

std::optional<Screen> Screens::primary() {
    auto all = list();
    if (all.empty()) return std::nullopt;
    return all.front();
}

GlobalCoords Screens::coords() {
    return GlobalCoords(primaryGeometry(Desktop::sources().screens->layout()));
}

} // namespace flurrin
