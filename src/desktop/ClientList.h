#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace flurrin {

// The managed windows as one read of the client list found them, for asking about many windows at
// the cost of one blocking read. A list that could not be read answers true for every window, so a
// failed read never looks like a closed window.
class ClientList {
public:
    explicit ClientList(std::optional<std::vector<std::uint32_t>> ids)
        : ids_(std::move(ids)) {}

    bool readable() const { return ids_.has_value(); }
    // Whether window `id` is still managed (true when the list could not be read).
    bool contains(std::uint32_t id) const { return !ids_ || std::ranges::find(*ids_, id) != ids_->end(); }

private:
    std::optional<std::vector<std::uint32_t>> ids_;
};

} // namespace flurrin
