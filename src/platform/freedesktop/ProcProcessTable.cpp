#include "platform/freedesktop/ProcProcessTable.h"

#include <QFile>
#include <QFileInfo>

namespace flurrin {

ProcProcessTable::ProcProcessTable(QString root)
    : root_(std::move(root)) {}

std::optional<std::uint64_t> ProcProcessTable::startTime(std::int32_t pid) const {
    if (pid <= 0) return std::nullopt;
    QFile f(QStringLiteral("%1/%2/stat").arg(root_).arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stat = f.read(4096);
    // The command name in parentheses may hold spaces and parentheses: fields follow the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return std::nullopt;
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // After the name come state (field 3) ... starttime (field 22).
    constexpr qsizetype startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex) return std::nullopt;
    bool ok = false;
    const qulonglong t = fields.at(startTimeIndex).toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(t) : std::nullopt;
}

std::optional<ProcessIdentity> ProcProcessTable::identity(std::int32_t pid) const {
    const auto start = startTime(pid);
    if (!start) return std::nullopt;
    const QString base = QStringLiteral("%1/%2/").arg(root_).arg(pid);
    QString exe = QFileInfo(QFileInfo(base + QStringLiteral("exe")).symLinkTarget()).fileName();
    if (exe.isEmpty()) {
        // Another user's process hides its executable; its name is still readable.
        QFile comm(base + QStringLiteral("comm"));
        if (comm.open(QIODevice::ReadOnly)) exe = QString::fromUtf8(comm.readLine(64)).trimmed();
    }
    return ProcessIdentity{*start, exe};
}

} // namespace flurrin
