#pragma once

#include "platform/WorkspaceSource.h"
#include "platform/fake/FakeWindowList.h"

#include <map>
#include <memory>

namespace flurrin {

// Scripted desktops for tests. A window's desktop comes from `windowDesktops`, else from the `desktop`
// of the window with that id in the attached window list.
class FakeWorkspaces final : public WorkspaceSource {
public:
    explicit FakeWorkspaces(std::shared_ptr<FakeWindowList> list = nullptr)
        : list_(std::move(list)) {}

    std::optional<Desktops> current = Desktops{1, 0, std::nullopt};
    std::map<std::uint32_t, std::uint32_t> windowDesktops;

    std::optional<Desktops> desktops() override { return current; }
    std::optional<std::uint32_t> windowDesktop(std::uint32_t windowId) override;

private:
    std::shared_ptr<FakeWindowList> list_;
};

} // namespace flurrin
