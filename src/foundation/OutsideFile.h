#pragma once

#include <QByteArray>
#include <QString>
#include <sys/stat.h>

namespace flurrin {

// A file that the user, another program or the environment may have put anything in place of, read so
// that nothing can hold or flood the reader: opened without waiting (a named pipe never blocks the
// open), read only when it is a regular file of at most `largest` bytes. Anything else is unreadable.
struct OutsideFile {
    enum class Status { read, missing, unreadable };

    Status status = Status::missing;
    QByteArray bytes;
    // What fstat said of the file that was read.
    struct stat info {};
    // Why it is unreadable.
    QString problem;

    static OutsideFile read(const QString& path, qint64 largest);
};

} // namespace flurrin
