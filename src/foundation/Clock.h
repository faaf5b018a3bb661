#pragma once

class QDateTime;

namespace flurrin {

// The two clocks of the process: the monotonic media clock (trackers, logs, scene timing) and the
// wall clock (absence, calendar). Both are injectable so tests run on scripted time.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of CLOCK_MONOTONIC.
    virtual double media() const = 0;
    // Seconds since 1 January 1970 UTC.
    virtual double wall() const = 0;
};

class SystemClock final : public Clock {
public:
    double media() const override;
    double wall() const override;
};

// The process clock: the system clock unless a test installed another.
Clock& clock();
// Installs `replacement` as the process clock; nullptr restores the system clock. The caller keeps
// ownership and must restore before `replacement` dies.
void setClock(Clock* replacement);

// The local date and time of a wall-clock reading (seconds since 1 January 1970 UTC).
QDateTime localDateTime(double wallSeconds);

} // namespace flurrin
