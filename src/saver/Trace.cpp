#include "saver/Trace.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/XdgPaths.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>

namespace flurrin::Trace {

QString path() {
    return XdgPaths::cacheHome() + QStringLiteral("/flurrin-saver.log");
}

void log(const QString& text) {
    const auto now = QDateTime::fromMSecsSinceEpoch(std::llround(clock().wall() * 1000), QTimeZone::utc());
    appendLogLine(path(), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000 ")) + text + u'\n');
}

} // namespace flurrin::Trace
