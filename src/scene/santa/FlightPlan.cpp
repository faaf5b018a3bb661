#include "scene/santa/FlightPlan.h"

#include "foundation/Random.h"

#include <utility>

namespace flurrin {

FlightPlan::FlightPlan(RandomSource& random)
    : random_(random) {}

std::shared_ptr<SantaFlight> FlightPlan::makeFlight(double now, bool fromLeft, std::vector<int> route,
                                                    std::uint64_t launcher,
                                                    std::vector<SantaFlight::Leg> legs, double flySpeed,
                                                    double width, double length) {
    return std::make_shared<SantaFlight>(++counter_, now, fromLeft, std::move(route), launcher,
                                         std::move(legs), flySpeed, width, length);
}

void FlightPlan::scheduleNext(bool first, double now) {
    nextAt_ = now + (first ? random_.uniform(70, 110) : random_.uniform(1080, 1920));
}

} // namespace flurrin
