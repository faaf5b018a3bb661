#pragma once

#include "shell/SingleInstance.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

namespace flurrin {

// One running copy per session. With a session bus the copy that registers the well-known name
// (atomically, without queueing) runs; a later one calls Reopen on the name's owner and quits. Without a
// session bus the same with a lock file and a local socket in $XDG_RUNTIME_DIR.
class DBusSingleInstance final : public QObject, public SingleInstance {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ua.brisvane.velta.Instance")
public:
    static inline const QString serviceName = QStringLiteral(FLURRIN_BUNDLE_ID);
    static inline const QString objectPath = QStringLiteral("/ua/brisvane/velta");
    static inline const QString interfaceName = QStringLiteral("ua.brisvane.velta.Instance");

    DBusSingleInstance();
    ~DBusSingleInstance() override;

    bool claim() override;

public Q_SLOTS:
    // Called by a later start: show the main window.
    Q_SCRIPTABLE void Reopen();

private:
    bool claimOnBus();
    bool claimWithLockFile();

    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace flurrin
