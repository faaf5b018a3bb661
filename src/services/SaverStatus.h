#pragma once

#include "foundation/SerialQueue.h"
#include "services/SaverInstallService.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace flurrin {

// Whether our screen saver is on and after how many idle minutes it starts, kept current while the
// screen-saver card shows: polled every 2 s and refreshed whenever the application becomes active.
// `changed` is emitted only when a value changed, so an idle poll redraws nothing. Main thread only;
// whether xscreensaver runs is asked on a worker, since that scans every process.
class SaverStatus : public QObject {
    Q_OBJECT
public:
    explicit SaverStatus(const SaverInstallService& saver);

    // Installed, selected, starting after a positive number of minutes, and xscreensaver runs.
    bool on() const { return on_; }
    int minutes() const { return minutes_; }
    // The Ukrainian key of what keeps xscreensaver from starting any screen saver, empty when nothing
    // does.
    const QString& problem() const { return problem_; }
    // The screen-saver host as last found; none until the first look has answered.
    std::optional<SaverHost> host() const { return host_; }

    void refresh();
    // Refreshes and, unless started, begins polling.
    void start();
    void stop();
    bool started() const { return timer_.isActive(); }

    static constexpr int pollMs = 2000;

Q_SIGNALS:
    void changed();

private:
    void lookForHost();
    void publish();

    const SaverInstallService& saver_;
    bool selected_ = false;
    int idleMinutes_ = 0;
    std::optional<SaverHost> host_;
    bool looking_ = false;
    bool on_ = false;
    int minutes_ = 0;
    QString problem_;
    QTimer timer_;
    QMetaObject::Connection activation_;
    // Last, so it is destroyed first: its destructor waits for a look under way.
    SerialQueue hostLooks_{QStringLiteral("flurrin.saver.host")};
};

} // namespace flurrin
