#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace flurrin {

// A running process as far as telling applications apart needs: a process id is reused once its
// process ends, so the start time tells a new process from an old one with the same id.
struct ProcessIdentity {
    std::uint64_t startTime = 0; // in the system's clock ticks since boot
    QString executable;          // file name of the program, without its folder
    friend bool operator==(const ProcessIdentity&, const ProcessIdentity&) = default;
};

class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The start time alone (cheap); none when no such process runs.
    virtual std::optional<std::uint64_t> startTime(std::int32_t pid) const = 0;
    // None when no such process runs.
    virtual std::optional<ProcessIdentity> identity(std::int32_t pid) const = 0;
};

} // namespace flurrin
