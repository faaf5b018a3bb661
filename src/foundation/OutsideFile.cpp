#include "foundation/OutsideFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace flurrin {
namespace {

OutsideFile unreadable(QString problem) {
    OutsideFile file;
    file.status = OutsideFile::Status::unreadable;
    file.problem = std::move(problem);
    return file;
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

OutsideFile OutsideFile::read(const QString& path, qint64 largest) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return unreadable(errnoText());
    }
    OutsideFile file;
    const auto closing = [fd](OutsideFile result) {
        ::close(fd);
        return result;
    };
    if (::fstat(fd, &file.info) != 0) return closing(unreadable(errnoText()));
    if (!S_ISREG(file.info.st_mode)) return closing(unreadable(QStringLiteral("not a regular file")));
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(largest);
    if (file.info.st_size > largest) return closing(unreadable(tooLarge));

    // The file may grow while it is read: the bound holds for what is read, not only for fstat's size.
    file.bytes.reserve(static_cast<qsizetype>(file.info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return closing(unreadable(errnoText()));
        if (n == 0) break;
        if (file.bytes.size() + n > largest) return closing(unreadable(tooLarge));
        file.bytes.append(buffer, n);
    }
    file.status = Status::read;
    return closing(std::move(file));
}

} // namespace flurrin
