#pragma once

#include "shell/PauseReason.h"

#include <functional>
#include <optional>

namespace flurrin {

class Scheduler;

// The smart pause as the shell drives it: it hides the snow on its own while something would be in the
// way, and reports each change of its reason.
class SmartPause {
public:
    virtual ~SmartPause() = default;
    // Starts the periodic check on `scheduler` and checks once at once.
    virtual void start(Scheduler& scheduler) = 0;
    // Checks at once (after a workspace change, after the setting changed).
    virtual void check() = 0;
    // The reason that hides the snow now; none while the snow may show.
    virtual std::optional<PauseReason> reason() const = 0;
    // The user wants the snow back although the reason holds: it stays away until the smart pause
    // finds nothing at all.
    virtual void showAnyway() = 0;

    // Called after every change of the reason, with the new value.
    std::function<void(std::optional<PauseReason>)> onChange;
};

} // namespace flurrin
