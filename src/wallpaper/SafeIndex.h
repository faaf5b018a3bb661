#pragma once

#include <cstddef>
#include <optional>

namespace flurrin {

// The element at `index`, or none when the index lies outside the container: turns a stored code into
// an entry without risk when the list has shrunk since.
template <class Container>
std::optional<typename Container::value_type> safeAt(const Container& items, long long index) {
    if (index < 0 ||
        static_cast<unsigned long long>(index) >= static_cast<unsigned long long>(std::size(items)))
        return std::nullopt;
    return items[static_cast<std::size_t>(index)];
}

} // namespace flurrin
