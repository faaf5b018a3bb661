#include "shell/ScreenSaverState.h"

namespace flurrin {

namespace {

constexpr double minimumRun = 1.5;
// Input this soon after the start may be what started it (a hot corner, the last key press).
constexpr double startGrace = 1.0;

} // namespace

bool ScreenSaverState::start(double now) {
    if (on_) return false;
    on_ = true;
    since_ = now;
    return true;
}

bool ScreenSaverState::stop() {
    if (!on_) return false;
    on_ = false;
    return true;
}

bool ScreenSaverState::userCameBack(double now, std::optional<double> idleSeconds) const {
    const double running = now - since_;
    return on_ && idleSeconds && running > minimumRun && *idleSeconds < running - startGrace;
}

} // namespace flurrin
