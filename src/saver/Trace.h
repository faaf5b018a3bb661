#pragma once

#include <QString>

namespace flurrin::Trace {

// The screen saver's diagnostic log, $XDG_CACHE_HOME/flurrin-saver.log. Nothing reads it; it is kept
// small like the performance log.
QString path();
// Appends "<UTC date and time with its zone offset> <text>" as one line; errors are ignored.
void log(const QString& text);

} // namespace flurrin::Trace
