#pragma once

// GoogleTest prints Qt texts as text, not as lists of 16-bit numbers, in failure messages.

#include <QString>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
