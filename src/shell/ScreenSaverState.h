#pragma once

#include <optional>

namespace flurrin {

// Whether the system's screen saver runs, from its start and stop reports, and — since a stop report
// can go missing — from input the user made after it started. Times are media-clock seconds.
class ScreenSaverState {
public:
    bool on() const { return on_; }
    double since() const { return since_; }

    // A start report; false when the saver was already on (its start time stays).
    bool start(double now);
    // A stop report; false when it was already off.
    bool stop();
    // The saver has run for more than 1.5 s and the last input came later than 1 s after its start:
    // the user is back although no stop was reported. An unknown idle time tells nothing.
    bool userCameBack(double now, std::optional<double> idleSeconds) const;

private:
    bool on_ = false;
    double since_ = 0;
};

} // namespace flurrin
