#pragma once

#include "shell/OverlayFactory.h"

namespace flurrin {

// Makes SnowOverlays on the X display Qt is connected to.
class X11OverlayFactory final : public OverlayFactory {
public:
    std::shared_ptr<Overlay> make(const Screen& screen, qint64 layer) override;
    bool canShowOverlays() const override;
};

} // namespace flurrin
