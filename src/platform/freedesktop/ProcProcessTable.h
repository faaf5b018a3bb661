#pragma once

#include "platform/ProcessTable.h"

namespace flurrin {

// Processes from /proc (`root` for tests).
class ProcProcessTable final : public ProcessTable {
public:
    explicit ProcProcessTable(QString root = QStringLiteral("/proc"));
    std::optional<std::uint64_t> startTime(std::int32_t pid) const override;
    std::optional<ProcessIdentity> identity(std::int32_t pid) const override;

private:
    QString root_;
};

} // namespace flurrin
