#pragma once

namespace flurrin {

// How long the snow has been paused by hand, for the whole process, so that a scene's absence
// measure leaves paused time out. Wall-clock seconds; main thread only.
class SnowQuiet {
public:
    // The hand-pause state, each time the pause is applied. A second pause keeps the first start.
    static void set(bool quiet);
    // Quiet seconds so far, a running interval included; never below the finished total.
    static double measure();
    // Forgets everything (tests).
    static void reset();
};

} // namespace flurrin
