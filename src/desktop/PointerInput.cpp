#include "desktop/PointerInput.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"

namespace flurrin {
namespace {

// The last answer, kept when the server cannot be asked.
PointerState sample() {
    static PointerState last;
    if (const auto s = Desktop::sources().pointer->state()) last = *s;
    return last;
}

} // namespace

QPointF PointerInput::mouseLocation() {
    return Screens::coords().toGlobal(QPointF(sample().position));
}

int PointerInput::pressedMouseButtons() {
    return sample().buttons;
}

ModifierFlags PointerInput::flags() {
    return sample().flags;
}

} // namespace flurrin
