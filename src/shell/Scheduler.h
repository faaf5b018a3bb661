#pragma once

#include <cstdint>
#include <functional>

namespace flurrin {

// Delayed and repeating calls on the main thread. The shell owns its scheduler, so nothing it scheduled
// runs after the shell is gone; tests drive a scripted one.
class Scheduler {
public:
    using Id = std::uint64_t;

    virtual ~Scheduler() = default;
    // Calls `fn` once, `seconds` from now (0: on the next turn of the event loop).
    virtual Id after(double seconds, std::function<void()> fn) = 0;
    // Calls `fn` every `seconds` until cancelled; `toleranceSeconds` lets the timer coalesce.
    virtual Id every(double seconds, std::function<void()> fn, double toleranceSeconds = 0) = 0;
    // Cancels a pending or repeating call; unknown or finished ids are ignored.
    virtual void cancel(Id id) = 0;
};

} // namespace flurrin
