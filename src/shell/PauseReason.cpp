#include "shell/PauseReason.h"

#include "foundation/Lang.h"

namespace flurrin {

QString title(PauseReason reason) {
    switch (reason) {
    case PauseReason::video:
        return L(u"відео на весь екран");
    case PauseReason::call:
        return L(u"дзвінок або презентація");
    case PauseReason::battery:
        return L(u"мало заряду");
    }
    return {};
}

} // namespace flurrin
