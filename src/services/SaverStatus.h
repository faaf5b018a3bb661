#pragma once

#include "services/SaverInstallService.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

namespace flurrin {

// Whether our screen saver is on and after how many idle minutes it starts, kept current while the
// screen-saver card shows: polled every 2 s and refreshed whenever the application becomes active.
// `changed` is emitted only when a value changed, so an idle poll redraws nothing. Main thread only.
class SaverStatus : public QObject {
    Q_OBJECT
public:
    explicit SaverStatus(const SaverInstallService& saver);

    // Installed, selected, starting after a positive number of minutes, and xscreensaver runs.
    bool on() const { return on_; }
    int minutes() const { return minutes_; }
    // Installed and chosen in xscreensaver's preferences, whether or not it can start.
    bool selected() const { return selected_; }
    // The Ukrainian key of what keeps xscreensaver from starting any screen saver, empty when nothing
    // does.
    const QString& problem() const { return problem_; }
    SaverHost host() const { return host_; }

    void refresh();
    // Refreshes and, unless started, begins polling.
    void start();
    void stop();
    bool started() const { return timer_.isActive(); }

    static constexpr int pollMs = 2000;

Q_SIGNALS:
    void changed();

private:
    const SaverInstallService& saver_;
    bool on_ = false;
    bool selected_ = false;
    int minutes_ = 0;
    QString problem_;
    SaverHost host_ = SaverHost::running;
    QTimer timer_;
    QMetaObject::Connection activation_;
};

} // namespace flurrin
