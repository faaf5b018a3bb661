#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace flurrin {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so the process ends through its
// normal quit (settings written, windows closed) instead of being killed where it stands. One at a
// time per process; the signals take their default action again when it goes.
class QuitSignals final : public QObject {
public:
    // `onSignal` gets the signal number, on the thread that made this object, from its event loop.
    explicit QuitSignals(std::function<void(int)> onSignal);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the signals are being caught (false when the process could not set it up).
    bool active() const { return notifier_ != nullptr; }

private:
    void readPending();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace flurrin
