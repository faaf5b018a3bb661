#pragma once

#include "scene/drifts/Surface.h"

#include <QRectF>
#include <initializer_list>
#include <utility>
#include <vector>

namespace flurrin::test {

// Stands something in front of drift `s`, as windows in front of it would: each listed column keeps
// only the room given above its line (0 hides it), every other column is open again.
inline void cover(Surface& s, std::initializer_list<std::pair<int, float>> columns) {
    std::vector<QRectF> occluders;
    for (const auto& [col, room] : columns)
        occluders.emplace_back(s.x0 + col * CW + 0.5, s.y + room, CW - 1, 1000);
    s.computeCap(occluders, 1000, false);
}

// Covers the columns first ... last of `s` completely.
inline void coverColumns(Surface& s, int first, int last) {
    s.computeCap({QRectF(s.x0 + first * CW + 0.5, s.y, (last - first + 1) * CW - 1, 1000)}, 1000, false);
}

} // namespace flurrin::test
