#pragma once

#include <cstdint>
#include <optional>

namespace flurrin {

// Tells a held key's first press from the presses the X server repeats while it stays down. The server
// repeats either as presses alone (detectable auto-repeat) or as release-press pairs stamped with the
// same time; a real release comes at a time of its own. Times are the server's, in milliseconds.
class KeyRepeatFilter {
public:
    // A press of the key; true when it is a new press, false for a repeat.
    bool press(std::uint32_t time);
    // A release of the key (real, or the first half of a repeated pair).
    void release(std::uint32_t time);

    // Presses this far apart while the key seems held mean a release was missed (a broken grab);
    // repeats come many times a second.
    static constexpr std::uint32_t missedReleaseMs = 2000;

private:
    bool down_ = false;
    std::uint32_t lastPress_ = 0;
    std::optional<std::uint32_t> releasedAt_;
};

} // namespace flurrin
