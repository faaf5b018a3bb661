#include "services/update/SwapScript.h"

#include <QStringList>

namespace flurrin {

QString shellQuoted(const QString& text) {
    QString quoted = text;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

QString swapScript(const SwapPaths& paths, qint64 pid) {
    const QString app = shellQuoted(paths.app);
    const QString old = shellQuoted(paths.old());
    const QString fresh = shellQuoted(paths.fresh);
    // The new version runs in the background, so the work folder goes without waiting for it.
    const QString program = shellQuoted(paths.app + u'/' + paths.executable);
    return QStringList{
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done").arg(pid),
        QStringLiteral("rm -rf ") + old,
        QStringLiteral("if mv %1 %2 && mv %3 %1; then").arg(app, old, fresh),
        QStringLiteral("  rm -rf ") + old,
        QStringLiteral("else"),
        QStringLiteral("  [ -d %1 ] || mv %2 %1").arg(app, old),
        QStringLiteral("fi"),
        program + QStringLiteral(" --updated </dev/null >/dev/null 2>&1 &"),
        QStringLiteral("rm -rf ") + shellQuoted(paths.work),
    }
        .join(u'\n');
}

} // namespace flurrin
