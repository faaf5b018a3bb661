#pragma once

#include "shell/Overlay.h"
#include "shell/OverlayFactory.h"
#include "shell/Scheduler.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace flurrin {

class Settings;

// The snow windows across displays and workspaces: one overlay per display, or per display and
// workspace in the per-workspace layer mode; which of their views run; and the commands their scenes
// receive. Whether the snow is hidden is decided elsewhere and passed in. Main thread only.
class OverlaySet {
public:
    // `rebuildDue` is called once the display set has changed and settled; it rebuilds everything
    // that depends on the displays, this set included (rebuild()).
    OverlaySet(Settings& settings, OverlayFactory& factory, Scheduler& scheduler,
               std::function<void()> rebuildDue);
    ~OverlaySet();
    OverlaySet(const OverlaySet&) = delete;
    OverlaySet& operator=(const OverlaySet&) = delete;

    const std::vector<std::shared_ptr<Overlay>>& list() const { return overlays_; }
    // Transparent windows need a compositing manager; without one there are no overlays.
    bool canShow() const { return factory_.canShowOverlays(); }

    // The layer mode gives each workspace its own overlays.
    bool perWorkspace() const;
    // Closes every overlay and makes one per display, at alpha 0 while `hidden`, else 1.
    void rebuild(bool hidden);
    // Per-workspace mode: the active workspace gets its own overlay on every display (faded in
    // unless `hidden`), the emptier of two duplicates goes, and at most overlaysPerDisplay stay.
    void ensureSpaceOverlays(bool hidden);
    // Same displays: the scenes get their new visible frames. Other displays: rebuildDue once
    // the notifications have stopped for a moment.
    void screensChanged();
    // Every scene re-checks its workspace on its next frame.
    void spaceChanged();
    // Whether `windowNumber` is one of the overlays' windows.
    bool owns(std::uint32_t windowNumber) const;
    // Sends `command` to every scene.
    void send(const OverlayCommand& command);
    void closeAll();

    // Which views run: none while `hidden`; those that can be seen; the others go to sleep gently
    // (the scene is told, the view stops a moment later).
    void updateActivity(bool hidden);
    // Some view animates while the snow shows (no process-activity facility on Linux; kept for the
    // decision and its tests).
    bool holdsActivity() const { return animating_; }
    // Pauses or runs one view, logging the change.
    void setViewPaused(Overlay& o, bool paused);

    // Identity text of the display set.
    static QString currentScreenKey();

    // Per-workspace overlays kept per display.
    static constexpr int overlaysPerDisplay = 10;

private:
    void sleepGently(const std::shared_ptr<Overlay>& o);

    Settings& settings_;
    OverlayFactory& factory_;
    Scheduler& scheduler_;
    std::function<void()> rebuildDue_;
    std::vector<std::shared_ptr<Overlay>> overlays_;
    QString screenKey_;
    std::optional<Scheduler::Id> pendingRebuild_;
    bool animating_ = false;
};

} // namespace flurrin
