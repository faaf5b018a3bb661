#pragma once

#include "platform/ScreenSource.h"

namespace flurrin {

// A scripted screen layout for tests.
class FakeScreens final : public ScreenSource {
public:
    ScreenLayout current;

    ScreenLayout layout() override { return current; }

    // One primary monitor of `size` at the root's origin, the root the same size.
    void setSingle(QSize size);
    // Adds a monitor and grows the root to hold it.
    void addMonitor(const QString& name, const QRect& geometry, bool primary);
};

} // namespace flurrin
