#include "scene/SpaceWatch.h"

#include "foundation/Log.h"
#include "scene/SceneWorkspaces.h"

#include <cmath>

namespace flurrin {

void SpaceWatch::check(double now, std::uint32_t windowNumber, const std::optional<QRectF>& own,
                       const QRectF& screenFrame, SceneWorkspaces& workspaces) {
    if (!spaceCheckDue && now - spaceChecked < period) return;
    if (windowNumber == 0 || !own) return;
    // A panel still being placed on its display would be counted on the wrong workspace.
    if (!(std::abs(own->x() - screenFrame.x()) < 1 && std::abs(own->y() - screenFrame.y()) < 1)) return;
    spaceCheckDue = false;
    spaceChecked = now;

    mySpace = workspaces.spaceOf(windowNumber, screenFrame);
    const std::optional<bool> full = workspaces.fullScreenSpace(windowNumber, screenFrame);
    if (!full || *full == desktopHidden) return;
    dlog([&] {
        return QStringLiteral("scene #%1 full-screen space %2")
            .arg(windowNumber)
            .arg(*full ? QStringLiteral("true") : QStringLiteral("false"));
    });
    desktopHidden = *full;
}

std::optional<bool> SpaceWatch::followOverview(double now, bool overview, double overviewEnded) {
    const bool ov = overview || (overviewEnded > 0 && now - overviewEnded < overviewTail);
    if (ov == inOverview) return std::nullopt;
    inOverview = ov;
    return ov;
}

} // namespace flurrin
