/*
 * Points a test process's home and XDG folder variables at a fresh temporary folder, and puts
 * every variable back when the scope ends. Each EnvGuard records whether its variable was set, and
 * its old value, before it changes the variable. Its destructor restores the old value or unsets
 * the variable. ScratchHome owns the temporary folder and a list of guards. Because guards_ is
 * declared after dir_, the guards are destroyed first, so the variables are restored before the
 * folder is removed. writeFile and readFile are small file helpers for tests that prepare or
 * inspect files there.
 */
#include "support/ScratchHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace flurrin::test {

// The members are initialised before the body calls qputenv, so they capture the value from before
// the change. hadValue_ is kept apart from oldValue_ because qgetenv gives an empty array both for
// an unset variable and for one set to empty.
EnvGuard::EnvGuard(const char* name, const QByteArray& value)
    : name_(name)
    , hadValue_(qEnvironmentVariableIsSet(name))
    , oldValue_(qgetenv(name)) {
    qputenv(name, value);
}

EnvGuard::EnvGuard(const char* name)
    : name_(name)
    , hadValue_(qEnvironmentVariableIsSet(name))
    , oldValue_(qgetenv(name)) {
    qunsetenv(name);
}

// Checking hadValue_ rather than an empty oldValue_ means a variable that was set to the empty
// string is restored as set and empty, not removed.
EnvGuard::~EnvGuard() {
    if (hadValue_)
        qputenv(name_.constData(), oldValue_);
    else
        qunsetenv(name_.constData());
}

// The root folder's path is encoded once and each XDG variable gets a subfolder of it. For
// example, root "/tmp/x" gives XDG_CONFIG_HOME "/tmp/x/config". Only the runtime folder is created
// here.
ScratchHome::ScratchHome() {
    const QByteArray root = QFile::encodeName(dir_.path());
    guards_.push_back(std::make_unique<EnvGuard>("HOME", root));
    guards_.push_back(std::make_unique<EnvGuard>("XDG_CONFIG_HOME", root + "/config"));
    guards_.push_back(std::make_unique<EnvGuard>("XDG_DATA_HOME", root + "/data"));
    guards_.push_back(std::make_unique<EnvGuard>("XDG_STATE_HOME", root + "/state"));
    guards_.push_back(std::make_unique<EnvGuard>("XDG_CACHE_HOME", root + "/cache"));
    // The runtime folder is created and limited to its owner before XDG_RUNTIME_DIR points at it,
    // since XDG runtime folders are expected to be private (mode 0700).
    QDir().mkpath(dir_.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(dir_.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    guards_.push_back(std::make_unique<EnvGuard>("XDG_RUNTIME_DIR", root + "/runtime"));
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    // A failure to create the folders is not checked here. It shows up as the open failing, so the
    // result is false either way. A short write also gives false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    // A missing or unreadable file gives an empty array, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace flurrin::test
