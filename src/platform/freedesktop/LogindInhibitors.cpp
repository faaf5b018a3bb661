#include "platform/freedesktop/LogindInhibitors.h"

#include "platform/freedesktop/AsyncBus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <algorithm>

namespace flurrin {

void LogindInhibitors::refresh() {
    if (pending_ || missing_) return;
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) return;
    pending_ = true;
    const QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    callAsync(bus, m, this, [this](const QDBusMessage& reply) {
        pending_ = false;
        if (reply.type() != QDBusMessage::ReplyMessage) {
            if (serviceAbsent(reply)) missing_ = true;
            holders_.clear();
            return;
        }
        std::vector<std::int32_t> found;
        // a(ssssuu): what, who, why, mode, uid, pid.
        const auto arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            arg.beginStructure();
            arg >> what >> who >> why >> mode >> uid >> pid;
            arg.endStructure();
            const auto p = static_cast<std::int32_t>(pid);
            if (what.split(QLatin1Char(':')).contains(QStringLiteral("idle")) && p > 0 &&
                std::ranges::find(found, p) == found.end())
                found.push_back(p);
        }
        arg.endArray();
        holders_ = std::move(found);
    });
}

} // namespace flurrin
