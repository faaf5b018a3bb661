#pragma once

#include "platform/IdleInhibitorSource.h"
#include "platform/PowerSource.h"
#include "platform/ProcessTable.h"

#include <map>

namespace flurrin {

// Scripted power state, inhibitors and processes; each counts the refreshes asked of it.
class FakePower final : public PowerSource {
public:
    std::vector<Battery> current;
    bool lowPower = false;
    int refreshes = 0;

    std::vector<Battery> batteries() const override { return current; }
    bool lowPowerMode() const override { return lowPower; }
    void refresh() override { ++refreshes; }
};

class FakeInhibitors final : public IdleInhibitorSource {
public:
    std::vector<std::int32_t> pids;
    int refreshes = 0;

    std::vector<std::int32_t> holders() const override { return pids; }
    void refresh() override { ++refreshes; }
};

class FakeProcessTable final : public ProcessTable {
public:
    std::map<std::int32_t, ProcessIdentity> processes;
    mutable int identityLookups = 0;

    std::optional<std::uint64_t> startTime(std::int32_t pid) const override {
        const auto it = processes.find(pid);
        return it == processes.end() ? std::nullopt : std::optional(it->second.startTime);
    }
    std::optional<ProcessIdentity> identity(std::int32_t pid) const override {
        ++identityLookups;
        const auto it = processes.find(pid);
        return it == processes.end() ? std::nullopt : std::optional(it->second);
    }
};

} // namespace flurrin
