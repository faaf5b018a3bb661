#include "shell/SmartPauseMonitor.h"

#include "desktop/Desktop.h"
#include "foundation/Settings.h"
#include "shell/CallApps.h"

#include <QStringList>
#include <algorithm>
#include <cstdlib>
#include <utility>

namespace flurrin {

namespace {

constexpr double checkSeconds = 1.0;
constexpr double checkTolerance = 0.5;
constexpr int lowBatteryPercent = 15;
// A window within this many pixels of a screen's size in both directions fills the screen.
constexpr int screenSlack = 2;

// An ordinary application window (the window server's layer 0).
bool ordinary(const ClientWindow& w) {
    return w.type == WindowType::normal || w.type == WindowType::none || w.type == WindowType::dialog ||
           w.type == WindowType::utility;
}

} // namespace

SmartPauseMonitor::SmartPauseMonitor(Settings& settings, SmartPauseSources sources)
    : settings_(settings)
    , sources_(std::move(sources)) {}

SmartPauseMonitor::~SmartPauseMonitor() {
    if (scheduler_ && timer_) scheduler_->cancel(*timer_);
}

void SmartPauseMonitor::start(Scheduler& scheduler) {
    if (scheduler_ && timer_) scheduler_->cancel(*timer_);
    scheduler_ = &scheduler;
    timer_ = scheduler.every(
        checkSeconds, [this] { check(); }, checkTolerance);
    check();
}

void SmartPauseMonitor::check() {
    if (!settings_.smartPause()) {
        // Switched off, it asks the system nothing; what it learnt is old once it is on again.
        answersCurrent_ = false;
        overridden_.reset();
        clear();
        return;
    }
    // The next pass sees what the system says now.
    const bool trusted = std::exchange(answersCurrent_, true);
    const std::optional<PauseReason> candidate = trusted ? detect() : std::nullopt;
    sources_.power->refresh();
    sources_.inhibitors->refresh();
    if (candidate) {
        apply(*candidate);
    } else {
        overridden_.reset();
        clear();
    }
}

void SmartPauseMonitor::showAnyway() {
    if (!reason_) return;
    overridden_ = reason_;
    setReason(std::nullopt);
}

std::optional<PauseReason> SmartPauseMonitor::detect() {
    if (qEnvironmentVariableIsSet("VELTA_FAKE_PAUSE")) {
        const QByteArray v = qgetenv("VELTA_FAKE_PAUSE");
        if (v == "battery") return PauseReason::battery;
        if (v == "call") return PauseReason::call;
        return PauseReason::video;
    }
    if (sources_.power->lowPowerMode() || batteryLow()) return PauseReason::battery;

    const std::vector<std::int32_t> holders = sources_.inhibitors->holders();
    if (holders.empty()) return std::nullopt;
    WindowListSource& list = *Desktop::sources().windows;
    const std::vector<ClientWindow> windows = list.windows({}).value_or(std::vector<ClientWindow>{});
    for (const std::int32_t pid : holders)
        if (callAppHolds(pid, windows)) return PauseReason::call;

    const auto active = list.activeWindow();
    if (!active) return std::nullopt;
    const auto front = std::ranges::find(windows, *active, &ClientWindow::id);
    if (front == windows.end() || front->pid == 0 || std::ranges::find(holders, front->pid) == holders.end())
        return std::nullopt;
    if (fullScreenVideo(front->pid, windows)) return PauseReason::video;
    return std::nullopt;
}

bool SmartPauseMonitor::batteryLow() const {
    return std::ranges::any_of(sources_.power->batteries(), [](const Battery& b) {
        return b.discharging && b.maximum > 0 && b.current * 100 / b.maximum <= lowBatteryPercent;
    });
}

bool SmartPauseMonitor::callAppHolds(std::int32_t pid, const std::vector<ClientWindow>& windows) {
    const auto start = sources_.processes->startTime(pid);
    if (!start) return false;
    const std::pair key{pid, *start};
    auto it = executables_.find(key);
    if (it == executables_.end()) {
        if (executables_.size() > processCacheLimit) executables_.clear();
        const auto identity = sources_.processes->identity(pid);
        it = executables_.emplace(key, identity ? identity->executable : QString()).first;
    }
    // Window classes are read every pass: one process may open a slide show later.
    QStringList classes;
    for (const ClientWindow& w : windows)
        if (w.pid == pid && !w.wmClass.isEmpty()) classes << w.wmClass;
    return isCallApp(it->second, classes);
}

bool SmartPauseMonitor::fullScreenVideo(std::int32_t pid, const std::vector<ClientWindow>& windows) const {
    const std::vector<Monitor> monitors = Desktop::sources().screens->layout().monitors;
    for (const ClientWindow& w : windows) {
        if (w.pid != pid || !w.mapped || w.hidden || !ordinary(w)) continue;
        for (const Monitor& m : monitors)
            if (std::abs(m.geometry.width() - w.frame.width()) < screenSlack &&
                std::abs(m.geometry.height() - w.frame.height()) < screenSlack)
                return true;
    }
    return false;
}

void SmartPauseMonitor::apply(PauseReason candidate) {
    if (overridden_ == candidate) {
        clear();
        return;
    }
    if (reason_ == candidate) return;
    setReason(candidate);
}

void SmartPauseMonitor::clear() {
    if (reason_) setReason(std::nullopt);
}

void SmartPauseMonitor::setReason(std::optional<PauseReason> r) {
    reason_ = r;
    if (onChange) onChange(r);
}

} // namespace flurrin
