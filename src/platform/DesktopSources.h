#pragma once

#include "platform/PointerSource.h"
#include "platform/ScreenSource.h"
#include "platform/WindowListSource.h"
#include "platform/WorkspaceSource.h"

#include <memory>

namespace flurrin {

// The platform sources behind the desktop model. The application installs the X11 ones; tests install
// fakes (fake/FakeDesktop.h).
struct DesktopSources {
    std::shared_ptr<WindowListSource> windows;
    std::shared_ptr<ScreenSource> screens;
    std::shared_ptr<WorkspaceSource> workspaces;
    std::shared_ptr<PointerSource> pointer;
};

} // namespace flurrin
