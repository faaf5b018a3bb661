#pragma once

#include "shell/DesktopEvents.h"

namespace flurrin {

// Hands the shell's handlers to the test, which fires them.
class FakeDesktopEvents final : public DesktopEvents {
public:
    bool started = false;
    Handlers handlers;

    void start(Handlers h) override {
        started = true;
        handlers = std::move(h);
    }
};

} // namespace flurrin
