#pragma once

#include <QSize>
#include <cstdint>
#include <functional>

namespace flurrin {

// The window a screen saver draws into: one the screen-saver host made and handed over, or one of the
// saver's own (development). Main thread only.
class SaverWindow {
public:
    struct Handlers {
        // Resized or uncovered: what it shows must be drawn again whole.
        std::function<void()> changed;
        // Destroyed by its owner, or closed by the user: nothing can be drawn any more.
        std::function<void()> gone;
    };

    virtual ~SaverWindow() = default;
    // Begins reporting; the handlers run on the main thread.
    virtual void start(Handlers handlers) = 0;
    // The window system's name of the window.
    virtual std::uintptr_t id() const = 0;
    // In device pixels.
    virtual QSize size() const = 0;
    // Device pixels per point.
    virtual double devicePixelRatio() const = 0;
    // Refreshes per second of the monitor that shows the window's centre; 0 when unknown.
    virtual double refreshRate() const = 0;
};

} // namespace flurrin
