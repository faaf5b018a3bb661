#pragma once

#include "platform/DesktopSources.h"
#include "platform/fake/FakePointer.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowList.h"
#include "platform/fake/FakeWorkspaces.h"

#include <memory>

namespace flurrin {

// All desktop fakes together: one 1440x900 primary monitor, one desktop, no windows, the pointer at
// the origin. Install `sources()` with desktop/Desktop.h's DesktopScope.
struct FakeDesktop {
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
    std::shared_ptr<FakeWorkspaces> workspaces = std::make_shared<FakeWorkspaces>(windows);
    std::shared_ptr<FakePointer> pointer = std::make_shared<FakePointer>();

    FakeDesktop() { screens->setSingle(QSize(1440, 900)); }

    DesktopSources sources() const { return {windows, screens, workspaces, pointer}; }

    // Appends a normal, mapped window on desktop 0 (behind those already listed) and returns it.
    ClientWindow& addWindow(std::uint32_t id, const QRect& frame) {
        ClientWindow w;
        w.id = id;
        w.frame = frame;
        w.type = WindowType::normal;
        w.mapped = true;
        w.desktop = 0;
        windows->clients.push_back(w);
        return windows->clients.back();
    }
};

} // namespace flurrin
