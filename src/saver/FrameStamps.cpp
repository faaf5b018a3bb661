/*
 * Stamps each frame with its coming refresh, clamped against the previous stamp kept in last_.
 */
#include "saver/FrameStamps.h"

#include <algorithm>
#include <cmath>

namespace flurrin {

double FrameStamps::next(double now, double period, std::optional<double> anchor) {
    constexpr double staleAnchor = 5;
    constexpr double margin = 0.002;
    double target = now;
    if (anchor && *anchor > 0 && now - *anchor < staleAnchor)
        target = *anchor + std::ceil((now - *anchor + margin) / period) * period;
    if (last_ > 0 && target < last_ + period / 2) target = last_ + period;
    last_ = std::max(last_, std::min(now + 3 * period, target));
    return last_;
}

} // namespace flurrin
