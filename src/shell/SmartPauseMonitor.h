#pragma once

#include "platform/IdleInhibitorSource.h"
#include "platform/PowerSource.h"
#include "platform/ProcessTable.h"
#include "shell/Scheduler.h"
#include "shell/SmartPause.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace flurrin {

class Settings;
struct ClientWindow;

// What the smart pause looks at besides the desktop's windows and screens (desktop/Desktop.h).
struct SmartPauseSources {
    std::unique_ptr<PowerSource> power;
    std::unique_ptr<IdleInhibitorSource> inhibitors;
    std::unique_ptr<ProcessTable> processes;
};

// The smart pause: once a second it looks for a reason to hide the snow — the power-saver profile or
// a battery at 15 % or less that runs the machine, a call or presentation application keeping the
// display awake, or the focused application keeping it awake with a window as large as a screen
// (full-screen video) — and reports when the reason changes. Switched off, it asks nothing. The user may show
// the snow anyway; that holds until a pass finds nothing at all. Main thread only; it never waits for the
// system (the power and inhibitor sources answer from what they last learnt).
class SmartPauseMonitor final : public SmartPause {
public:
    SmartPauseMonitor(Settings& settings, SmartPauseSources sources);
    ~SmartPauseMonitor() override;

    void start(Scheduler& scheduler) override;
    void check() override;
    std::optional<PauseReason> reason() const override { return reason_; }
    void showAnyway() override;

    // The reason the user chose to ignore.
    std::optional<PauseReason> overridden() const { return overridden_; }

    // Application lookups kept at most (the cache is emptied when it grows past this).
    static constexpr std::size_t processCacheLimit = 400;

private:
    std::optional<PauseReason> detect();
    bool batteryLow() const;
    bool callAppHolds(std::int32_t pid, const std::vector<ClientWindow>& windows);
    bool fullScreenVideo(std::int32_t pid, const std::vector<ClientWindow>& windows) const;
    void apply(PauseReason candidate);
    void clear();
    void setReason(std::optional<PauseReason> r);

    Settings& settings_;
    SmartPauseSources sources_;
    Scheduler* scheduler_ = nullptr;
    std::optional<Scheduler::Id> timer_;
    std::optional<PauseReason> reason_;
    std::optional<PauseReason> overridden_;
    // False after a pass that found the smart pause off: the sources hold old answers until asked.
    bool answersCurrent_ = true;
    // Executables by process id and start time: a process id reused by a new process is a new entry.
    std::map<std::pair<std::int32_t, std::uint64_t>, QString> executables_;
};

} // namespace flurrin
