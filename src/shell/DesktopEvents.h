#pragma once

#include <cstdint>
#include <functional>

namespace flurrin {

// The desktop changes the shell follows. start() begins watching; the handlers are called on the main
// thread for the life of the process.
class DesktopEvents {
public:
    struct Handlers {
        std::function<void()> screensChanged;
        std::function<void()> spaceChanged;
        // A window became visible or hidden (mapped, unmapped), by window number.
        std::function<void(std::uint32_t)> occlusionChanged;
        // A compositing manager came or went.
        std::function<void()> compositorChanged;
    };

    virtual ~DesktopEvents() = default;
    virtual void start(Handlers handlers) = 0;
};

} // namespace flurrin
