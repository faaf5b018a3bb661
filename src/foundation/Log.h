#pragma once

#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace flurrin {

// True when the environment holds VELTA_DEBUG (any value, empty included); fixed on first use.
bool veltaDebug();
// Tests switch the debug log on or off regardless of the environment.
void setVeltaDebugForTesting(bool on);

// Writes "<media seconds, %.3f> <message>\n" to standard error in a single write.
void writeDebugLine(std::string_view message);

namespace detail {
inline std::string toUtf8(const QString& s) {
    return s.toStdString();
}
inline std::string toUtf8(std::string s) {
    return s;
}
inline std::string toUtf8(const char* s) {
    return s;
}
} // namespace detail

// Debug log: `makeMessage` is a callable and is only called when the debug log is on, so a message
// costs nothing to build while debugging is off.
template <class MakeMessage> void dlog(MakeMessage&& makeMessage) {
    if (veltaDebug()) writeDebugLine(detail::toUtf8(std::forward<MakeMessage>(makeMessage)()));
}

// Frame-timing log: always written.
void flog(const QString& message);

// A diagnostic line read as it stands (the snow scene's debug lines): `line` and a line feed, written
// to standard error in one write without the time prefix. The caller decides whether it is wanted.
void printDiagnostic(const QString& line);

// The performance log: a debug line "perf: <message>", then one dated line appended to perfLogPath().
// The file starts afresh once it has grown beyond 100000 bytes.
void perfLog(const QString& message);
// $XDG_STATE_HOME/Flurrin/perf.log
QString perfLogPath();

// The system log (the journal through syslog), mirrored to standard error when that is a terminal.
void systemLog(const QString& message);
// The system log, and standard error as a line of its own whether or not that is a terminal: for what
// the person who started the program must see wherever its output goes (a terminal, a desktop
// entry's log, a script).
void tellUser(const QString& message);
// Tests take the system log's lines instead of the journal while `sink` is set; an empty one ends that.
void setSystemLogForTesting(std::function<void(const QString&)> sink);

} // namespace flurrin
