#include "foundation/XdgPaths.h"

#include <QDir>

namespace flurrin {
namespace {

// The XDG base directory rules call relative paths in these variables invalid: they are ignored.
QString fromEnvironment(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + fallbackUnderHome);
}

} // namespace

QString XdgPaths::configHome() {
    return fromEnvironment("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString XdgPaths::dataHome() {
    return fromEnvironment("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString XdgPaths::stateHome() {
    return fromEnvironment("XDG_STATE_HOME", QStringLiteral(".local/state"));
}
QString XdgPaths::cacheHome() {
    return fromEnvironment("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QString XdgPaths::runtimeDir() {
    const QString value = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

} // namespace flurrin
