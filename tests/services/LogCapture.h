#pragma once

#include "foundation/Log.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>

namespace flurrin::test {

// Switches the debug log on and sends standard error into a file while it lives, so a test can read
// the log lines written so far.
class LogCapture {
public:
    LogCapture() {
        file_.open();
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
        setVeltaDebugForTesting(true);
    }
    ~LogCapture() {
        setVeltaDebugForTesting(false);
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const {
        QFile file(file_.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    bool contains(const QString& fragment) const { return text().contains(fragment); }

private:
    QTemporaryFile file_;
    int saved_ = -1;
};

} // namespace flurrin::test
