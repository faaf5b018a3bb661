#pragma once

#include "shell/Scheduler.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace flurrin {

// Scripted time for the shell: nothing runs until the test advances the scheduler's clock. Calls due
// at the same moment run in the order they were scheduled.
class FakeScheduler final : public Scheduler {
public:
    double now = 0;

    Id after(double seconds, std::function<void()> fn) override { return add(seconds, std::move(fn), 0); }
    Id every(double seconds, std::function<void()> fn, double = 0) override {
        return add(seconds, std::move(fn), seconds);
    }
    void cancel(Id id) override {
        std::erase_if(pending_, [&](const auto& p) { return p.second.id == id; });
    }

    // Runs everything due within the next `seconds`, in time order, and leaves the clock there.
    void advance(double seconds) {
        const double end = now + seconds;
        while (!pending_.empty() && pending_.begin()->first.first <= end + 1e-9) {
            auto node = pending_.extract(pending_.begin());
            now = std::max(now, node.key().first);
            Entry e = std::move(node.mapped());
            if (e.period > 0) pending_.emplace(Key{now + e.period, seq_++}, e);
            e.fn();
        }
        now = end;
    }
    // Calls scheduled but not yet run (repeating ones count once).
    std::size_t pendingCount() const { return pending_.size(); }
    // The delays of the one-shot calls still pending, from now.
    std::vector<double> pendingDelays() const {
        std::vector<double> out;
        for (const auto& [key, e] : pending_)
            if (e.period == 0) out.push_back(key.first - now);
        return out;
    }

private:
    struct Entry {
        Id id;
        std::function<void()> fn;
        double period;
    };
    using Key = std::pair<double, std::uint64_t>;

    Id add(double seconds, std::function<void()> fn, double period) {
        const Id id = nextId_++;
        pending_.emplace(Key{now + std::max(seconds, 0.0), seq_++}, Entry{id, std::move(fn), period});
        return id;
    }

    std::multimap<Key, Entry> pending_;
    std::uint64_t seq_ = 0;
    Id nextId_ = 1;
};

} // namespace flurrin
