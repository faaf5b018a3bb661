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

QString headline(PauseReason reason) {
    switch (reason) {
    case PauseReason::video:
        return L(u"Відео на весь екран — сніг сховався, щоб не заважати");
    case PauseReason::call:
        return L(u"Дзвінок або презентація — сніг сховався, щоб не заважати");
    case PauseReason::battery:
        return L(u"Мало заряду — сніг сховався, щоб берегти батарею");
    }
    return {};
}

QString comesBack(std::optional<PauseReason> reason) {
    if (reason == PauseReason::battery) return L(u"Повернеться сам, коли підключите зарядку.");
    return L(u"Повернеться сам, щойно це закінчиться.");
}

} // namespace flurrin
