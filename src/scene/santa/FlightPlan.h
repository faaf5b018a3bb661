#pragma once

#include "scene/santa/SantaFlight.h"

#include <memory>

namespace flurrin {

class RandomSource;

// The one slot for Santa's flights that every scene of the process shares (the application makes one
// for all its scenes): the flight in progress and when the next one is due. Main thread only.
class FlightPlan {
public:
    // Draws the delays between flights from `random`.
    explicit FlightPlan(RandomSource& random);

    // The flight in progress, or null.
    const std::shared_ptr<SantaFlight>& current() const { return current_; }
    // Media-clock time at which the next flight is due; 0 until the first is scheduled.
    double nextAt() const { return nextAt_; }

    // A new flight numbered after the last one (1 for the first), starting at media time `now`.
    std::shared_ptr<SantaFlight> makeFlight(double now, bool fromLeft, std::vector<int> route,
                                            std::uint64_t launcher, std::vector<SantaFlight::Leg> legs,
                                            double flySpeed, double width, double length);
    void start(std::shared_ptr<SantaFlight> flight) { current_ = std::move(flight); }
    void clear() { current_.reset(); }
    // The next flight is due 70 ... 110 s after `now` for the first, else 18 ... 32 minutes.
    void scheduleNext(bool first, double now);

private:
    RandomSource& random_;
    std::shared_ptr<SantaFlight> current_;
    double nextAt_ = 0;
    int counter_ = 0;
};

} // namespace flurrin
