#include "services/SaverStatus.h"

#include "foundation/NotificationBus.h"
#include "services/SaverInstallService.h"

#include <utility>

namespace flurrin {
namespace {

QString problemOf(SaverHost host) {
    switch (host) {
    case SaverHost::running:
        return {};
    case SaverHost::notRunning:
        return QStringLiteral("Заставка не вмикається: xscreensaver не запущено.");
    case SaverHost::notInstalled:
        return QStringLiteral("Заставка не вмикається: xscreensaver не встановлено.");
    }
    return {};
}

} // namespace

SaverStatus::SaverStatus(const SaverInstallService& saver)
    : saver_(saver) {
    timer_.setInterval(pollMs);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &SaverStatus::refresh);
    refresh();
}

void SaverStatus::refresh() {
    selected_ = saver_.isInstalled() && saver_.isSelected();
    idleMinutes_ = saver_.idleMinutes();
    publish();
    lookForHost();
}

void SaverStatus::lookForHost() {
    if (std::exchange(looking_, true)) return;
    hostLooks_.async([this] {
        const SaverHost host = saver_.host();
        // Queued to this object: the queue dies first, waiting for this task, so the object still
        // exists here; a call still queued when it goes is dropped with it.
        QMetaObject::invokeMethod(
            this,
            [this, host] {
                looking_ = false;
                host_ = host;
                publish();
            },
            Qt::QueuedConnection);
    });
}

void SaverStatus::publish() {
    const QString problem = host_ ? problemOf(*host_) : QString();
    const bool on = selected_ && idleMinutes_ > 0 && host_ == SaverHost::running;
    if (on == on_ && idleMinutes_ == minutes_ && problem == problem_) return;
    on_ = on;
    minutes_ = idleMinutes_;
    problem_ = problem;
    Q_EMIT changed();
}

void SaverStatus::start() {
    refresh();
    if (timer_.isActive()) return;
    timer_.start();
    activation_ =
        connect(&NotificationBus::shared(), &NotificationBus::posted, this, [this](const QString& name) {
            if (name == NotificationBus::applicationActive) refresh();
        });
}

void SaverStatus::stop() {
    timer_.stop();
    disconnect(activation_);
}

} // namespace flurrin
