#pragma once

#include "shell/OverlayFactory.h"
#include "shell/fake/FakeOverlay.h"

#include <memory>
#include <vector>

namespace flurrin {

// Makes FakeOverlays numbered from 1 and keeps each, closed ones included.
class FakeOverlayFactory final : public OverlayFactory {
public:
    bool compositor = true;
    std::vector<std::shared_ptr<FakeOverlay>> made;
    std::vector<qint64> layers;
    // Whether new overlays count as on the active workspace.
    bool newOnActiveSpace = true;

    std::shared_ptr<Overlay> make(const Screen& screen, qint64 layer) override {
        auto o = std::make_shared<FakeOverlay>();
        o->number = static_cast<std::uint32_t>(made.size() + 1);
        o->frame = screen.frame;
        o->onActiveSpace = newOnActiveSpace;
        layers.push_back(layer);
        made.push_back(o);
        return o;
    }
    bool canShowOverlays() const override { return compositor; }
};

} // namespace flurrin
