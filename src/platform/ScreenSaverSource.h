#pragma once

#include <functional>
#include <optional>

namespace flurrin {

// The system's screen saver: when it starts and stops, and how long the user has been idle.
class ScreenSaverSource {
public:
    struct Handlers {
        std::function<void()> started;
        std::function<void()> stopped;
    };

    virtual ~ScreenSaverSource() = default;
    // Begins watching; the handlers run on the main thread, a start or stop may be reported more than
    // once (several sources report the same saver).
    virtual void start(Handlers handlers) = 0;
    // Seconds since the last input event of any kind; none when unknown (no screen-saver extension).
    virtual std::optional<double> idleSeconds() = 0;
};

} // namespace flurrin
