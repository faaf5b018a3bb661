#pragma once

#include <QRectF>
#include <optional>
#include <vector>

namespace flurrin {

// The workspaces of a display in their left-to-right order, for Santa's routes.
class WorkspaceOrder {
public:
    virtual ~WorkspaceOrder() = default;
    // For the display whose frame is `screenFrame` (global coordinates); none when the workspaces
    // cannot be read.
    virtual std::optional<std::vector<int>> orderedSpaces(const QRectF& screenFrame) const = 0;
};

// The desktop's own order.
class DesktopWorkspaceOrder final : public WorkspaceOrder {
public:
    static const DesktopWorkspaceOrder& shared();
    std::optional<std::vector<int>> orderedSpaces(const QRectF& screenFrame) const override;
};

} // namespace flurrin
