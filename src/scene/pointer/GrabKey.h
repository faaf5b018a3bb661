#pragma once

#include "platform/PointerSource.h"

#include <QtGlobal>
#include <optional>

namespace flurrin {

// The modifier key that selects a grab: Option (Alt) takes a heap, Control a snowball.
enum class GrabKey { option, control };

// Option without Control, or Control without Option; none with both, neither, Shift or Command
// (Super). Caps Lock and the like do not matter.
inline std::optional<GrabKey> grabKey(ModifierFlags flags) {
    if (flags.has(Modifier::shift) || flags.has(Modifier::command)) return std::nullopt;
    const bool option = flags.has(Modifier::option), control = flags.has(Modifier::control);
    if (option == control) return std::nullopt;
    return option ? GrabKey::option : GrabKey::control;
}

// The modifier keys of a pointer event (Alt is Option, Meta the Super key).
inline ModifierFlags modifierFlags(Qt::KeyboardModifiers keys) {
    ModifierFlags flags;
    if (keys & Qt::ShiftModifier) flags.set(Modifier::shift);
    if (keys & Qt::ControlModifier) flags.set(Modifier::control);
    if (keys & Qt::AltModifier) flags.set(Modifier::option);
    if (keys & Qt::MetaModifier) flags.set(Modifier::command);
    return flags;
}

} // namespace flurrin
