#include "shell/LayerMode.h"

#include "foundation/Lang.h"

namespace flurrin {

LayerMode layerMode(qint64 layer) {
    constexpr std::uint32_t shared = LayerMode::allSpaces | LayerMode::stationary | LayerMode::ignoresCycle |
                                     LayerMode::fullScreenAuxiliary;
    switch (layer) {
    case 1:
        return {1000, shared};
    case 2:
        return {1500, shared};
    case 3:
        return {25, LayerMode::allSpaces | LayerMode::transient | LayerMode::ignoresCycle |
                        LayerMode::fullScreenAuxiliary};
    case 4:
        return {25, LayerMode::stationary | LayerMode::ignoresCycle | LayerMode::fullScreenAuxiliary};
    default:
        return {25, shared};
    }
}

const QStringList& layerNames() {
    static const QStringList names{L(u"A — звичайний (рядок меню)"), L(u"B — над вікнами (заставка)"),
                                   L(u"C — найвищий (доступність)"), L(u"D — плаваючий між столами"),
                                   L(u"E — свій сніг на кожному столі")};
    return names;
}

} // namespace flurrin
