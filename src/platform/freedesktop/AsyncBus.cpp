#include "platform/freedesktop/AsyncBus.h"

#include <QDBusPendingCallWatcher>

namespace flurrin {

void callAsync(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs) {
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [done = std::move(done)](QDBusPendingCallWatcher* w) {
                         w->deleteLater();
                         done(w->reply());
                     });
}

bool serviceAbsent(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    return reply.type() == QDBusMessage::ErrorMessage &&
           (name == u"org.freedesktop.DBus.Error.ServiceUnknown" ||
            name == u"org.freedesktop.DBus.Error.UnknownObject" ||
            name == u"org.freedesktop.DBus.Error.UnknownInterface");
}

} // namespace flurrin
