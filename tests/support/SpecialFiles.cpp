/*
 * Creates files that a reader cannot finish with: a FIFO, which blocks on open until a writer
 * appears, and a link to an endless device. It also runs work on a thread against a deadline.
 * After the deadline it keeps releasing a reader blocked on the FIFO, so a stuck test still ends.
 */
#include "support/SpecialFiles.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace flurrin::test {

bool makePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeLinkToEndlessDevice(const QString& path) {
    return ::symlink("/dev/zero", QFile::encodeName(path).constData()) == 0;
}

bool endsWithoutWaitingOn(const QString& path, const std::function<void()>& work, int timeoutMs) {
    using namespace std::chrono_literals;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Polls every 10 ms until the work finishes or the deadline passes. The result is fixed at
    // that moment.
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    const bool inTime = done;
    const QByteArray native = QFile::encodeName(path);
    // A non-blocking open for writing fails while no reader waits. Once a reader waits, the open
    // succeeds and releases the reader's open, and closing at once gives that reader end of file.
    // Retrying every 10 ms covers work that reaches the open later.
    while (!done) {
        const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        std::this_thread::sleep_for(10ms);
    }
    // Joined only once done is true, so the captured locals outlive the thread.
    worker.join();
    return inTime;
}

} // namespace flurrin::test
