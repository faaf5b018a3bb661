#pragma once

#include <QRectF>
#include <optional>
#include <vector>

namespace flurrin {

// The workspaces of a scene's display in their left-to-right order, for Santa's routes.
class WorkspaceOrder {
public:
    virtual ~WorkspaceOrder() = default;
    // None when the workspaces cannot be read.
    virtual std::optional<std::vector<int>> orderedSpaces() const = 0;
};

// The desktop's order for the display whose frame is `screenFrame` (global coordinates).
class DisplayWorkspaceOrder final : public WorkspaceOrder {
public:
    explicit DisplayWorkspaceOrder(const QRectF& screenFrame)
        : screenFrame_(screenFrame) {}
    std::optional<std::vector<int>> orderedSpaces() const override;

private:
    QRectF screenFrame_;
};

} // namespace flurrin
