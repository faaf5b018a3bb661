#include "platform/fake/FakeWorkspaces.h"

namespace flurrin {

std::optional<std::uint32_t> FakeWorkspaces::windowDesktop(std::uint32_t windowId) {
    if (const auto it = windowDesktops.find(windowId); it != windowDesktops.end()) return it->second;
    if (!list_) return std::nullopt;
    const ClientWindow* w = list_->find(windowId);
    return w ? w->desktop : std::nullopt;
}

} // namespace flurrin
