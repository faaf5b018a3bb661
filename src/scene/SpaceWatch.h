#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>

namespace flurrin {

class SceneWorkspaces;

// What a scene knows of its workspace: which one its overlay window is on, whether that workspace
// shows a full-screen application (no desktop to snow on), and whether the workspace overview is
// showing or has just ended. X11 has no overview; the state still follows whatever it is told.
// Main thread only.
class SpaceWatch {
public:
    // Seconds between two workspace checks, unless one is due sooner.
    static constexpr double period = 0.5;
    // The overview counts as showing this long after it ended, so windows have settled first.
    static constexpr double overviewTail = 0.35;

    std::optional<int> mySpace;
    bool desktopHidden = false;
    double spaceChecked = 0;   // media time of the last completed check
    bool spaceCheckDue = true; // check at the next frame, whatever the period
    bool inOverview = false;

    // Asks `workspaces` for the workspace of overlay window `windowNumber` (0: no window yet) at most
    // every `period` seconds or when a check is due. `own` is the window's frame as the window tracker
    // last saw it. The check waits while the window is unknown or not yet placed on its display's corner.
    void check(double now, std::uint32_t windowNumber, const std::optional<QRectF>& own,
               const QRectF& screenFrame, SceneWorkspaces& workspaces);

    // Follows the overview state; returns the new inOverview when it changed.
    std::optional<bool> followOverview(double now, bool overview, double overviewEnded);
};

} // namespace flurrin
