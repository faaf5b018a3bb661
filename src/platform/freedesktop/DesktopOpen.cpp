#include "platform/freedesktop/DesktopOpen.h"

#include <QProcess>
#include <QStandardPaths>

namespace flurrin {

bool openWithDesktop(const QString& target) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {target});
}

} // namespace flurrin
