#pragma once

#include <QPoint>
#include <cstdint>
#include <optional>

namespace flurrin {

// Modifier keys held, with the bit values of the event system the scene code was written against
// (Caps Lock 1<<16, Shift 1<<17, Control 1<<18, Option 1<<19, Command 1<<20).
enum class Modifier : std::uint64_t {
    capsLock = 1ull << 16,
    shift = 1ull << 17,
    control = 1ull << 18,
    option = 1ull << 19,  // the Alt key
    command = 1ull << 20, // the Super key
};

struct ModifierFlags {
    std::uint64_t bits = 0;
    bool has(Modifier m) const { return (bits & static_cast<std::uint64_t>(m)) != 0; }
    void set(Modifier m) { bits |= static_cast<std::uint64_t>(m); }
    friend bool operator==(ModifierFlags, ModifierFlags) = default;
};

// Mouse buttons held as a bit mask: bit 0 the primary (left) button, bit 1 the secondary (right) one,
// bit 2 the middle one.
namespace MouseButton {
inline constexpr int primary = 1 << 0;
inline constexpr int secondary = 1 << 1;
inline constexpr int middle = 1 << 2;
} // namespace MouseButton

// The pointer as the server reports it: root-window coordinates (origin top-left, y down, pixels).
struct PointerState {
    QPoint position;
    int buttons = 0;
    ModifierFlags flags;
    friend bool operator==(const PointerState&, const PointerState&) = default;
};

class PointerSource {
public:
    virtual ~PointerSource() = default;
    // The pointer now, read without events; none when the server cannot be asked. Implementations may
    // share one answer between callers within the same frame tick.
    virtual std::optional<PointerState> state() = 0;
};

} // namespace flurrin
