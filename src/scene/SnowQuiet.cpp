#include "scene/SnowQuiet.h"

#include "foundation/Clock.h"

#include <algorithm>

namespace flurrin {
namespace {

double since = 0; // wall time the running interval began; 0 when none runs
double total = 0; // finished intervals

} // namespace

void SnowQuiet::set(bool quiet) {
    const double now = clock().wall();
    if (quiet) {
        if (since == 0) since = now;
    } else if (since > 0) {
        total += std::max(now - since, 0.0);
        since = 0;
    }
}

double SnowQuiet::measure() {
    return total + (since > 0 ? std::max(clock().wall() - since, 0.0) : 0.0);
}

void SnowQuiet::reset() {
    since = 0;
    total = 0;
}

} // namespace flurrin
