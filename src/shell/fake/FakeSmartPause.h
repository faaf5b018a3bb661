#pragma once

#include "shell/SmartPause.h"

namespace flurrin {

// A smart pause whose reason the test sets; setReason reports the change as the real one does.
class FakeSmartPause final : public SmartPause {
public:
    std::optional<PauseReason> current;
    int starts = 0;
    int checks = 0;
    int shownAnyway = 0;

    void start(Scheduler&) override { ++starts; }
    void check() override { ++checks; }
    std::optional<PauseReason> reason() const override { return current; }
    void showAnyway() override {
        if (!current) return;
        ++shownAnyway;
        setReason(std::nullopt);
    }
    void setReason(std::optional<PauseReason> r) {
        if (r == current) return;
        current = r;
        if (onChange) onChange(r);
    }
};

} // namespace flurrin
