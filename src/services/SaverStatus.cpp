#include "services/SaverStatus.h"

#include "foundation/NotificationBus.h"
#include "services/SaverInstallService.h"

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
    const bool selected = saver_.isInstalled() && saver_.isSelected();
    const int minutes = saver_.idleMinutes();
    const SaverHost host = saver_.host();
    const QString problem = problemOf(host);
    const bool on = selected && minutes > 0 && problem.isEmpty();
    if (on == on_ && selected == selected_ && minutes == minutes_ && host == host_) return;
    on_ = on;
    selected_ = selected;
    minutes_ = minutes;
    host_ = host;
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
