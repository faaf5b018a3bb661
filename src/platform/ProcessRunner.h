#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace flurrin {

// Runs outside programs with an argument list (never through a shell) without blocking the caller.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // `done` runs on the main thread with the exit status, or -1 when the program could not start or
    // crashed; its standard output is handed over too.
    using Done = std::function<void(int status, const QByteArray& output)>;
    virtual void run(const QString& program, const QStringList& arguments, Done done) = 0;
};

// ProcessRunner over QProcess; a program that runs longer than `timeoutMs` is killed (status -1).
class QtProcessRunner final : public ProcessRunner {
public:
    explicit QtProcessRunner(int timeoutMs = 30000)
        : timeoutMs_(timeoutMs) {}
    void run(const QString& program, const QStringList& arguments, Done done) override;

private:
    int timeoutMs_;
};

} // namespace flurrin
