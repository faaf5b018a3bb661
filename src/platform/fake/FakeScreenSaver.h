#pragma once

#include "platform/ScreenSaverSource.h"

namespace flurrin {

// A screen saver the test starts and stops, with a scripted idle time.
class FakeScreenSaver final : public ScreenSaverSource {
public:
    Handlers handlers;
    double idle = 0;

    void start(Handlers h) override { handlers = std::move(h); }
    double idleSeconds() override { return idle; }
};

} // namespace flurrin
