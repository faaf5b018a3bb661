/*
 * Forwards each pointer and modifier read to the platform pointer input, sampling it again on
 * every call.
 */
#include "scene/SnowInput.h"

#include "desktop/PointerInput.h"

namespace flurrin {

QPointF SnowInput::mouseLocation() {
    return PointerInput::mouseLocation();
}

int SnowInput::pressedMouseButtons() {
    return PointerInput::pressedMouseButtons();
}

ModifierFlags SnowInput::flags() {
    return PointerInput::flags();
}

} // namespace flurrin
