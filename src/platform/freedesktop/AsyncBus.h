#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <functional>

class QObject;

namespace flurrin {

// Sends `call` on `bus` without waiting; `done` gets the reply (or the error message) on the main
// thread, at the latest after `timeoutMs`, unless `context` was destroyed first.
void callAsync(const QDBusConnection& bus, const QDBusMessage& call, QObject* context,
               std::function<void(const QDBusMessage& reply)> done, int timeoutMs = 2000);

// A reply that says the service is not there at all (as opposed to a slow or failed answer).
bool serviceAbsent(const QDBusMessage& reply);

} // namespace flurrin
