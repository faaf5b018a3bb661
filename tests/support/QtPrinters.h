#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>

// Failed comparisons of Qt texts print the texts, not their bytes. Found by GoogleTest's printer
// lookup, so include this before the checks that compare them.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
