#include "services/update/SwapScript.h"

#include "foundation/ConfigQuoting.h"

#include <QStringList>

namespace flurrin {

std::optional<QString> swapScript(const SwapPaths& paths, qint64 pid) {
    const auto app = shellQuoted(paths.app);
    const auto old = shellQuoted(paths.old());
    const auto fresh = shellQuoted(paths.fresh);
    const auto work = shellQuoted(paths.work);
    // The new version runs in the background, so the work folder goes without waiting for it.
    const auto program = shellQuoted(paths.app + u'/' + paths.executable);
    if (!app || !old || !fresh || !work || !program) return std::nullopt;
    return QStringList{
        QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 0.2; done").arg(pid),
        QStringLiteral("rm -rf ") + *old,
        QStringLiteral("if mv %1 %2 && mv %3 %1; then").arg(*app, *old, *fresh),
        QStringLiteral("  rm -rf ") + *old,
        QStringLiteral("else"),
        QStringLiteral("  [ -d %1 ] || mv %2 %1").arg(*app, *old),
        QStringLiteral("fi"),
        *program + QStringLiteral(" --updated </dev/null >/dev/null 2>&1 &"),
        QStringLiteral("rm -rf ") + *work,
    }
        .join(u'\n');
}

} // namespace flurrin
