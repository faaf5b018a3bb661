#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace flurrin::test {

// Sets an environment variable for the lifetime of the guard and restores the old value after.
class EnvGuard {
public:
    EnvGuard(const char* name, const QByteArray& value);
    // Unsets the variable.
    explicit EnvGuard(const char* name);
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    QByteArray name_;
    bool hadValue_;
    QByteArray oldValue_;
};

// A private temporary folder that stands in for the XDG folders (config, data, state, cache, runtime)
// while it lives, so tests never touch the real home.
class ScratchHome {
public:
    ScratchHome();
    QString path() const { return dir_.path(); }
    QString configHome() const { return path() + QStringLiteral("/config"); }
    QString dataHome() const { return path() + QStringLiteral("/data"); }
    QString stateHome() const { return path() + QStringLiteral("/state"); }
    QString cacheHome() const { return path() + QStringLiteral("/cache"); }

private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<EnvGuard>> guards_;
};

// Writes `bytes` to `path`, creating folders; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

} // namespace flurrin::test
