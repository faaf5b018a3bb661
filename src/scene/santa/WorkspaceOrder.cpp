#include "scene/santa/WorkspaceOrder.h"

#include "desktop/Screens.h"
#include "desktop/SpaceInfo.h"

#include <algorithm>

namespace flurrin {

std::optional<std::vector<int>> DisplayWorkspaceOrder::orderedSpaces() const {
    const std::vector<Screen> screens = Screens::list();
    const auto it = std::find_if(screens.begin(), screens.end(),
                                 [&](const Screen& s) { return s.frame == screenFrame_; });
    return SpaceInfo::orderedSpaces(it == screens.end() ? nullptr : &*it);
}

} // namespace flurrin
