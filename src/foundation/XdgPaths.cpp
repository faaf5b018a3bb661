#include "foundation/XdgPaths.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace flurrin {
namespace {

// The XDG base directory rules call relative paths in these variables invalid: they are ignored.
QString fromEnvironment(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(XdgPaths::home() + u'/' + fallbackUnderHome);
}

} // namespace

QString XdgPaths::home() {
    // The user database, not $HOME: a systemd unit or a screen saver may start with another HOME.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(found->pw_dir));
    // A user missing from the database (some containers) has only the environment.
    return QDir::homePath();
}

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
