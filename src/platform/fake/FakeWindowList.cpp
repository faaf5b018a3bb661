#include "platform/fake/FakeWindowList.h"

#include <algorithm>

namespace flurrin {

std::optional<std::vector<ClientWindow>> FakeWindowList::windows(std::span<const std::uint32_t> extraIds) {
    ++calls;
    if (failing) return std::nullopt;
    std::vector<ClientWindow> out = clients;
    for (const ClientWindow& w : unmanaged)
        if (std::ranges::find(extraIds, w.id) != extraIds.end()) out.push_back(w);
    return out;
}

std::optional<std::vector<std::uint32_t>> FakeWindowList::clientIds() {
    ++idReads;
    if (failing) return std::nullopt;
    std::vector<std::uint32_t> ids;
    for (const ClientWindow& w : clients)
        ids.push_back(w.id);
    return ids;
}

ClientWindow* FakeWindowList::find(std::uint32_t id) {
    const auto it = std::ranges::find(clients, id, &ClientWindow::id);
    return it == clients.end() ? nullptr : &*it;
}

} // namespace flurrin
