#include "scene/santa/WorkspaceOrder.h"

#include "desktop/Screens.h"
#include "desktop/SpaceInfo.h"

#include <algorithm>

namespace flurrin {

const DesktopWorkspaceOrder& DesktopWorkspaceOrder::shared() {
    static const DesktopWorkspaceOrder order;
    return order;
}

std::optional<std::vector<int>> DesktopWorkspaceOrder::orderedSpaces(const QRectF& screenFrame) const {
    const std::vector<Screen> screens = Screens::list();
    const auto it =
        std::find_if(screens.begin(), screens.end(), [&](const Screen& s) { return s.frame == screenFrame; });
    return SpaceInfo::orderedSpaces(it == screens.end() ? nullptr : &*it);
}

} // namespace flurrin
