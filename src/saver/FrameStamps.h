#pragma once

#include <optional>

namespace flurrin {

// The time each frame of the screen saver is drawn for: the moment it will be on the screen, so that
// motion is evenly spaced whatever the display's refresh rate and however late a frame starts.
class FrameStamps {
public:
    // The stamp of a frame started at `now` (media-clock seconds) on a display that refreshes every
    // `period` seconds. With `anchor`, the time a frame last reached the display (younger than 5 s),
    // it is the first refresh at least 2 ms after now counted from there; without, now. Two stamps are
    // never less than half a period apart, never go back, and never lie more than three periods ahead.
    double next(double now, double period, std::optional<double> anchor = std::nullopt);
    // The previous stamp; 0 before the first.
    double last() const { return last_; }

private:
    double last_ = 0;
};

} // namespace flurrin
