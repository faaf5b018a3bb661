#pragma once

#include "platform/PointerSource.h"

#include <QPointF>

namespace flurrin {

// The pointer and keyboard state sampled directly, without events, for code in the frame loop. Each
// read asks again; nothing is cached.
class SnowInput {
public:
    // Global coordinates (bottom-left of the primary display, y up).
    static QPointF mouseLocation();
    // Bit 0 is the primary button.
    static int pressedMouseButtons();
    static ModifierFlags flags();
};

} // namespace flurrin
