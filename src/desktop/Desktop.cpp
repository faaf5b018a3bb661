#include "desktop/Desktop.h"

#include "desktop/DockInfo.h"
#include "desktop/WindowTracker.h"
#include "platform/fake/FakeDesktop.h"

namespace flurrin {
namespace {

DesktopSources withDefaults(DesktopSources s) {
    // Empty fakes: no monitors, no windows, no desktops.
    if (!s.windows) s.windows = std::make_shared<FakeWindowList>();
    if (!s.screens) s.screens = std::make_shared<FakeScreens>();
    if (!s.workspaces) {
        auto none = std::make_shared<FakeWorkspaces>();
        none->current.reset();
        s.workspaces = none;
    }
    if (!s.pointer) s.pointer = std::make_shared<FakePointer>();
    return s;
}

DesktopSources& installed() {
    static DesktopSources sources = withDefaults({});
    return sources;
}

} // namespace

const DesktopSources& Desktop::sources() {
    return installed();
}

void Desktop::install(DesktopSources sources) {
    installed() = withDefaults(std::move(sources));
    WindowTracker::resetShared();
    DockInfo::reset();
}

DesktopScope::DesktopScope(DesktopSources sources)
    : previous_(Desktop::sources()) {
    Desktop::install(std::move(sources));
}

DesktopScope::~DesktopScope() {
    Desktop::install(std::move(previous_));
}

} // namespace flurrin
