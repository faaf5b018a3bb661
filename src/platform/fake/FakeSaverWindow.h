#pragma once

#include "platform/SaverWindow.h"

namespace flurrin {

// A saver window the test resizes and takes away.
class FakeSaverWindow final : public SaverWindow {
public:
    explicit FakeSaverWindow(QSize size, double pixelsPerPoint = 1, double refreshesPerSecond = 60)
        : pixels(size)
        , ratio(pixelsPerPoint)
        , rate(refreshesPerSecond) {}

    Handlers handlers;
    QSize pixels;
    double ratio;
    double rate;

    void start(Handlers h) override { handlers = std::move(h); }
    std::uintptr_t id() const override { return 1; }
    QSize size() const override { return pixels; }
    double devicePixelRatio() const override { return ratio; }
    double refreshRate() const override { return rate; }

    void resize(QSize to) {
        pixels = to;
        if (handlers.changed) handlers.changed();
    }
};

} // namespace flurrin
