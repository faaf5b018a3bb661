#pragma once

#include "desktop/Screen.h"
#include "shell/Overlay.h"

#include <memory>

namespace flurrin {

// Makes the overlays, and says whether they can be shown at all.
class OverlayFactory {
public:
    virtual ~OverlayFactory() = default;
    // A new overlay for `screen`, not yet on screen, in the layer mode `layer` (the setting, read by
    // the caller when the overlay is made).
    virtual std::shared_ptr<Overlay> make(const Screen& screen, qint64 layer) = 0;
    // Transparent windows need a compositing manager; without one an overlay would be painted black.
    virtual bool canShowOverlays() const = 0;
};

} // namespace flurrin
