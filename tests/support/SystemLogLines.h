#pragma once

#include "foundation/Log.h"

#include <QString>
#include <QStringList>
#include <mutex>

namespace flurrin::test {

// Collects the system log's lines while it lives, instead of sending them to the journal.
class SystemLogLines {
public:
    SystemLogLines() {
        setSystemLogForTesting([this](const QString& line) {
            const std::lock_guard lock(mutex_);
            lines_ << line;
        });
    }
    ~SystemLogLines() { setSystemLogForTesting({}); }
    SystemLogLines(const SystemLogLines&) = delete;
    SystemLogLines& operator=(const SystemLogLines&) = delete;

    QStringList lines() const {
        const std::lock_guard lock(mutex_);
        return lines_;
    }
    // The lines that hold `fragment`.
    QStringList with(const QString& fragment) const { return lines().filter(fragment); }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

} // namespace flurrin::test
