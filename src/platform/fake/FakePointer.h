#pragma once

#include "platform/PointerSource.h"

namespace flurrin {

// A scripted pointer for tests; `current` is returned as it stands (no per-tick sharing).
class FakePointer final : public PointerSource {
public:
    std::optional<PointerState> current = PointerState{};
    int calls = 0;

    std::optional<PointerState> state() override {
        ++calls;
        return current;
    }
};

} // namespace flurrin
