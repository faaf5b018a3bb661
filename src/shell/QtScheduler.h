#pragma once

#include "shell/Scheduler.h"

#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

namespace flurrin {

// The scheduler over QTimer on the main thread's event loop.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    Id after(double seconds, std::function<void()> fn) override;
    Id every(double seconds, std::function<void()> fn, double toleranceSeconds = 0) override;
    void cancel(Id id) override;

private:
    Id start(double seconds, std::function<void()> fn, bool repeat, double toleranceSeconds);

    std::map<Id, std::unique_ptr<QTimer>> timers_;
    Id next_ = 1;
};

} // namespace flurrin
