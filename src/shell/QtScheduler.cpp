#include "shell/QtScheduler.h"

#include <cmath>

namespace flurrin {

QtScheduler::QtScheduler() = default;
QtScheduler::~QtScheduler() = default;

Scheduler::Id QtScheduler::after(double seconds, std::function<void()> fn) {
    return start(seconds, std::move(fn), false, 0);
}

Scheduler::Id QtScheduler::every(double seconds, std::function<void()> fn, double toleranceSeconds) {
    return start(seconds, std::move(fn), true, toleranceSeconds);
}

void QtScheduler::cancel(Id id) {
    // A timer may cancel itself from its own call: delete it once control is back in the event loop.
    if (auto it = timers_.find(id); it != timers_.end()) {
        it->second->stop();
        it->second.release()->deleteLater();
        timers_.erase(it);
    }
}

Scheduler::Id QtScheduler::start(double seconds, std::function<void()> fn, bool repeat,
                                 double toleranceSeconds) {
    const Id id = next_++;
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(!repeat);
    // Coarse timers may fire up to 5% late, which is how a tolerance lets the system coalesce them.
    timer->setTimerType(toleranceSeconds > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(std::lround(std::max(seconds, 0.0) * 1000)));
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id, repeat, fn = std::move(fn)] {
        if (!repeat) cancel(id);
        fn();
    });
    timer->start();
    timers_.emplace(id, std::move(timer));
    return id;
}

} // namespace flurrin
