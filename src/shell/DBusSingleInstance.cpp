#include "shell/DBusSingleInstance.h"

#include "foundation/Log.h"
#include "foundation/XdgPaths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace flurrin {

namespace {

constexpr int handOverTimeoutMs = 2000;

} // namespace

DBusSingleInstance::DBusSingleInstance() = default;

DBusSingleInstance::~DBusSingleInstance() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool DBusSingleInstance::claim() {
    if (QDBusConnection::sessionBus().isConnected()) return claimOnBus();
    return claimWithLockFile();
}

void DBusSingleInstance::Reopen() {
    // Answer the caller first; the window opens on the next turn of the event loop.
    QTimer::singleShot(0, this, [this] {
        if (onReopen) onReopen();
    });
}

bool DBusSingleInstance::claimOnBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is there before the name, so a copy that finds the name can always call it.
    bus.registerObject(objectPath, this, QDBusConnection::ExportScriptableSlots);
    const auto reply =
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) return true;
    bus.unregisterObject(objectPath);
    if (!reply.isValid()) {
        systemLog(QStringLiteral("Could not ask the session bus for %1 (%2); running without the "
                                 "single-instance check.")
                      .arg(serviceName, reply.error().message()));
        return true;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, QStringLiteral("Reopen"));
    const QDBusMessage answer = bus.call(call, QDBus::Block, handOverTimeoutMs);
    if (answer.type() == QDBusMessage::ErrorMessage)
        systemLog(QStringLiteral("Flurrin already runs but did not answer: %1").arg(answer.errorMessage()));
    return false;
}

bool DBusSingleInstance::claimWithLockFile() {
    const QString runtime = XdgPaths::runtimeDir();
    if (runtime.isEmpty()) {
        // Never a shared name in /tmp, which another user could take first.
        systemLog(QStringLiteral("Neither a session bus nor XDG_RUNTIME_DIR: running without the "
                                 "single-instance check."));
        return true;
    }
    const QString base = runtime + QLatin1Char('/') + serviceName;
    const QByteArray lockPath = QFile::encodeName(base + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) {
        systemLog(QStringLiteral("Could not open %1: %2; running without the single-instance check.")
                      .arg(QString::fromLocal8Bit(lockPath), QString::fromLocal8Bit(strerror(errno))));
        return true;
    }
    const QString socketPath = base + QStringLiteral(".socket");
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        // We hold the lock, so a socket left behind is stale.
        QLocalServer::removeServer(socketPath);
        server_ = std::make_unique<QLocalServer>();
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* peer = server_->nextPendingConnection()) {
                connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
                    if (peer->readAll().startsWith("reopen")) Reopen();
                    peer->disconnectFromServer();
                });
                connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
        if (!server_->listen(socketPath))
            systemLog(QStringLiteral("Could not listen on %1: %2").arg(socketPath, server_->errorString()));
        return true;
    }
    ::close(lockFd_);
    lockFd_ = -1;
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(handOverTimeoutMs)) {
        socket.write("reopen\n");
        socket.waitForBytesWritten(handOverTimeoutMs);
        socket.disconnectFromServer();
    }
    return false;
}

} // namespace flurrin
