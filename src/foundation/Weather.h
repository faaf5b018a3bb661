#pragma once

#include <cstdint>
#include <optional>

namespace flurrin {

// The snow mode; stored as its raw value.
enum class Weather : int { light = 0, steady = 1, blizzard = 2 };

constexpr std::optional<Weather> weatherFromRaw(std::int64_t raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<Weather>(raw);
}

constexpr int rawValue(Weather w) {
    return static_cast<int>(w);
}

} // namespace flurrin
