#pragma once

#include "desktop/ClientList.h"
#include "desktop/Win.h"
#include "platform/ScreenSource.h"
#include "platform/WindowListSource.h"
#include "platform/WorkspaceSource.h"

#include <QRectF>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace flurrin {

// The windows snow can settle on, shared by every scene. Scenes call refresh(now) once per frame with
// the media clock; whichever calls first after the interval has run out does the poll. Main thread only.
class WindowTracker final {
public:
    // Poll intervals: while nothing moves, and within movingWindow seconds of the last change.
    static constexpr double stillInterval = 0.048;
    static constexpr double movingInterval = 0.044 / 3;
    static constexpr double movingWindow = 0.8;
    // Filters: smaller windows, fainter windows and windows covering a whole screen are not listed.
    static constexpr double minWidth = 60;
    static constexpr double minHeight = 30;
    static constexpr double minAlpha = 0.2;

    // The shared tracker over the installed sources (desktop/Desktop.h), made on first use.
    static WindowTracker& shared();

    WindowTracker(std::shared_ptr<WindowListSource> windows, std::shared_ptr<ScreenSource> screens,
                  std::shared_ptr<WorkspaceSource> workspaces);

    // Polls when the interval since the last poll has run out; otherwise does nothing.
    void refresh(double now);
    // True when the last change happened less than 0.8 s before `now`.
    bool isMoving(double now) const { return now - lastChange_ < movingWindow; }

    // Windows that pass the filters, front to back.
    const std::vector<Win>& windows() const { return windows_; }
    // Our own overlay-like windows (those marked with addOwnWindow) by id, in global coordinates.
    const std::map<std::uint32_t, QRectF>& ownFrames() const { return ownFrames_; }
    // There is no workspace overview on X11: always false, and overviewEnded stays 0.
    bool overview() const { return false; }
    double overviewEnded() const { return 0; }
    // The dock's process (the DOCK-type window's _NET_WM_PID), 0 while none is found.
    std::int32_t dockPID() const { return dockPID_; }
    // Raised on every change of windows() or ownFrames().
    std::uint64_t generation() const { return generation_; }
    double lastPoll() const { return lastPoll_; }
    double lastChange() const { return lastChange_; }
    // This process's id.
    std::int32_t pid() const { return pid_; }

    // Marks one of our windows as an overlay (snow overlays and the like): it is reported in ownFrames()
    // and never listed in windows(). Our ordinary windows are not marked; snow settles on them.
    void addOwnWindow(std::uint32_t id);
    void removeOwnWindow(std::uint32_t id);

    // The managed windows, from one read of the client list (a blocking round trip): ask it about
    // every window at hand rather than reading the list again per window.
    ClientList clients();

private:
    friend class Desktop;
    // Replaces the shared tracker with a fresh one over the installed sources.
    static void resetShared();

    void poll(double now);
    static bool passes(const ClientWindow& w, const std::vector<QRect>& monitors,
                       std::optional<std::uint32_t> desktop);

    std::shared_ptr<WindowListSource> source_;
    std::shared_ptr<ScreenSource> screens_;
    std::shared_ptr<WorkspaceSource> workspaces_;
    std::vector<Win> windows_;
    std::map<std::uint32_t, QRectF> ownFrames_;
    std::set<std::uint32_t> ownIds_;
    std::int32_t dockPID_ = 0;
    std::uint64_t generation_ = 0;
    double lastPoll_ = 0;
    double lastChange_ = 0;
    std::int32_t pid_;
};

} // namespace flurrin
