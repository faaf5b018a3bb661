#pragma once

#include "platform/WindowListSource.h"

namespace flurrin {

// A scripted window list for tests: `clients` are the managed windows, front to back; `unmanaged` are
// windows outside the manager's list (reported only when asked for by id).
class FakeWindowList final : public WindowListSource {
public:
    std::vector<ClientWindow> clients;
    std::vector<ClientWindow> unmanaged;
    bool failing = false; // the list cannot be read
    int calls = 0;        // windows() calls so far
    int idReads = 0;      // clientIds() calls so far

    std::optional<std::vector<ClientWindow>> windows(std::span<const std::uint32_t> extraIds) override;
    std::optional<std::vector<std::uint32_t>> clientIds() override;
    std::uint64_t roundTrips() const override { return 0; }

    // The client with `id`, or nullptr.
    ClientWindow* find(std::uint32_t id);
};

} // namespace flurrin
