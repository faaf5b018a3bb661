#pragma once

#include <QString>
#include <ostream>

// Failures show Qt strings as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
