#pragma once

#include "shell/PauseReason.h"

#include <functional>
#include <optional>

namespace flurrin {

// The smart pause as the shell drives it: it hides the snow on its own while something would be in the
// way, and reports each change of its reason.
class SmartPause {
public:
    virtual ~SmartPause() = default;
    // Starts the periodic check.
    virtual void start() = 0;
    // Checks at once (after a workspace change).
    virtual void check() = 0;
    // The reason that hides the snow now; none while the snow may show.
    virtual std::optional<PauseReason> reason() const = 0;

    // Called after every change of the reason, with the new value.
    std::function<void(std::optional<PauseReason>)> onChange;
};

// Stands in until the smart pause is built: never finds a reason.
class NoSmartPause final : public SmartPause {
public:
    void start() override {}
    void check() override {}
    std::optional<PauseReason> reason() const override { return std::nullopt; }
};

} // namespace flurrin
