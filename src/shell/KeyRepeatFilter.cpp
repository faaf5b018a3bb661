#include "shell/KeyRepeatFilter.h"

namespace flurrin {

bool KeyRepeatFilter::press(std::uint32_t time) {
    // Unsigned differences keep working when the server's clock wraps.
    const bool repeated = (down_ && time - lastPress_ < missedReleaseMs) || (!down_ && releasedAt_ == time);
    down_ = true;
    lastPress_ = time;
    return !repeated;
}

void KeyRepeatFilter::release(std::uint32_t time) {
    down_ = false;
    releasedAt_ = time;
}

} // namespace flurrin
