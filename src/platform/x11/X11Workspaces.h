#pragma once

#include "platform/WorkspaceSource.h"
#include "platform/x11/X11Connection.h"

#include <memory>

namespace flurrin {

// The EWMH desktops of the root window, read again only after the window manager changes them.
class X11Workspaces final : public WorkspaceSource {
public:
    explicit X11Workspaces(std::shared_ptr<X11Connection> connection);
    ~X11Workspaces() override;
    X11Workspaces(const X11Workspaces&) = delete;
    X11Workspaces& operator=(const X11Workspaces&) = delete;

    std::optional<Desktops> desktops() override;
    std::optional<std::uint32_t> windowDesktop(std::uint32_t windowId) override;

private:
    void read();

    std::shared_ptr<X11Connection> connection_;
    int handler_ = 0;
    bool stale_ = true;
    bool reportedMissing_ = false;
    std::optional<Desktops> cached_;
};

} // namespace flurrin
