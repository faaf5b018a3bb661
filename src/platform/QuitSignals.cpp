#include "platform/QuitSignals.h"

#include "foundation/Log.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace flurrin {

namespace {

constexpr std::array quitSignals = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a descriptor; the event loop reads the other end.
int writeEnd = -1;
int readEnd = -1;

void onQuitSignal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (writeEnd != -1) {
        systemLog(QStringLiteral("Quit signals are already caught in this process."));
        return;
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        systemLog(QStringLiteral("Cannot catch the quit signals: no socket pair."));
        return;
    }
    writeEnd = ends[0];
    readEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = &onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : quitSignals)
        ::sigaction(s, &action, nullptr);
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readPending(); });
}

QuitSignals::~QuitSignals() {
    if (!notifier_) return;
    for (const int s : quitSignals)
        ::signal(s, SIG_DFL);
    delete notifier_;
    ::close(writeEnd);
    ::close(readEnd);
    writeEnd = readEnd = -1;
}

void QuitSignals::readPending() {
    unsigned char byte = 0;
    while (::read(readEnd, &byte, 1) == 1) {
        const int signal = byte;
        systemLog(QStringLiteral("Signal %1 received: quitting.").arg(QLatin1String(sigabbrev_np(signal))));
        onSignal_(signal);
    }
}

} // namespace flurrin
