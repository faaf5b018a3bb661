#pragma once

#include "platform/PointerSource.h"

#include <QPointF>

namespace flurrin {

// The pointer and modifier keys read without events, in global coordinates (bottom-left origin of
// the primary monitor, y up). Each call asks the installed pointer source, which shares one server
// query between the callers of the same frame tick.
class PointerInput {
public:
    static QPointF mouseLocation();
    // Bit mask of the buttons held (platform/PointerSource.h MouseButton).
    static int pressedMouseButtons();
    static ModifierFlags flags();
};

} // namespace flurrin
