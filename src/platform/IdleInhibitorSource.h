#pragma once

#include <cstdint>
#include <vector>

namespace flurrin {

// The processes that keep the display awake (they hold an idle inhibitor: a video player, a call), as
// last learnt. Reading never waits: refresh() asks the system in the background.
class IdleInhibitorSource {
public:
    virtual ~IdleInhibitorSource() = default;
    // Process ids, each once; empty when none is known.
    virtual std::vector<std::int32_t> holders() const = 0;
    virtual void refresh() = 0;
};

} // namespace flurrin
