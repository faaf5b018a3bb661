#pragma once

#include "platform/ScreenSaverSource.h"

namespace flurrin {

// A screen saver the test starts and stops, with a scripted idle time.
class FakeScreenSaver final : public ScreenSaverSource {
public:
    Handlers handlers;
    std::optional<double> idle = 0;

    void start(Handlers h) override { handlers = std::move(h); }
    std::optional<double> idleSeconds() override { return idle; }
};

} // namespace flurrin
