#pragma once

#include <vector>

namespace flurrin {

// One internal battery: its charge as `current` of `maximum` (a percentage is 0...100 of 100) and
// whether it runs the machine now.
struct Battery {
    int current = 100;
    int maximum = 100;
    bool discharging = false;
    friend bool operator==(const Battery&, const Battery&) = default;
};

// The machine's power state as last learnt. Reading never waits: refresh() asks the system in the
// background and later reads see the answer.
class PowerSource {
public:
    virtual ~PowerSource() = default;
    // The internal batteries (none on a desktop machine or while nothing is known yet).
    virtual std::vector<Battery> batteries() const = 0;
    // The user chose to save power (the power-saver profile).
    virtual bool lowPowerMode() const = 0;
    // Asks again; one question at a time, a pending one is not repeated.
    virtual void refresh() = 0;
};

} // namespace flurrin
