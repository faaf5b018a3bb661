#include "foundation/Log.h"

#include "foundation/Clock.h"
#include "foundation/XdgPaths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <syslog.h>
#include <unistd.h>

namespace flurrin {
namespace {

std::optional<bool> debugOverride;

std::mutex systemLogMutex;
std::function<void(const QString&)> systemLogSink;

void writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace

bool veltaDebug() {
    static const bool fromEnvironment = qEnvironmentVariableIsSet("VELTA_DEBUG");
    return debugOverride.value_or(fromEnvironment);
}

void setVeltaDebugForTesting(bool on) {
    debugOverride = on;
}

void writeDebugLine(std::string_view message) {
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%.3f ", clock().media());
    std::string line = stamp;
    line.append(message);
    line.push_back('\n');
    writeAll(STDERR_FILENO, line);
}

void flog(const QString& message) {
    writeDebugLine(message.toStdString());
}

void printDiagnostic(const QString& line) {
    writeAll(STDERR_FILENO, (line + u'\n').toStdString());
}

QString perfLogPath() {
    return XdgPaths::stateHome() + QStringLiteral("/Flurrin/perf.log");
}

void perfLog(const QString& message) {
    dlog([&] { return QStringLiteral("perf: ") + message; });
    const QString path = perfLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo info(path);
    if (info.exists() && info.size() > 100000) QFile::remove(path);

    const auto now = localDateTime(clock().wall());
    const QString line = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + message + u'\n';
    // O_APPEND: two processes logging at once never overwrite each other's lines.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    writeAll(fd, line.toStdString());
    ::close(fd);
}

void setSystemLogForTesting(std::function<void(const QString&)> sink) {
    const std::lock_guard lock(systemLogMutex);
    systemLogSink = std::move(sink);
}

void systemLog(const QString& message) {
    {
        const std::lock_guard lock(systemLogMutex);
        if (systemLogSink) return systemLogSink(message);
    }
    const QByteArray bytes = message.toUtf8();
    ::syslog(LOG_NOTICE, "%s", bytes.constData());
    if (::isatty(STDERR_FILENO)) writeDebugLine(bytes.toStdString());
}

void tellUser(const QString& message) {
    const QByteArray bytes = message.toUtf8();
    ::syslog(LOG_NOTICE, "%s", bytes.constData());
    writeAll(STDERR_FILENO, (bytes + '\n').toStdString());
}

} // namespace flurrin
