#pragma once

#include "foundation/Clock.h"

namespace flurrin::test {

// A clock that moves only when the test says so. Installs itself as the process clock for its
// lifetime and restores the system clock afterwards.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double media = 1000, double wall = 1'765'000'000);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double media() const override { return media_; }
    double wall() const override { return wall_; }

    // Moves both clocks forward by `seconds`.
    void advance(double seconds) {
        media_ += seconds;
        wall_ += seconds;
    }
    void setWall(double wall) { wall_ = wall; }
    void setMedia(double media) { media_ = media; }

private:
    double media_;
    double wall_;
};

} // namespace flurrin::test
