#pragma once

#include "services/LoginItemService.h"

namespace flurrin {

class FakeLoginItemService final : public LoginItemService {
public:
    bool enabled = false;
    // When set, setEnabled fails with this text.
    std::optional<QString> failure;

    bool isEnabled() const override { return enabled; }
    std::optional<QString> setEnabled(bool on) override {
        if (!failure) enabled = on;
        return failure;
    }
};

} // namespace flurrin
