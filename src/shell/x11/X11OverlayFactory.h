#pragma once

#include "scene/SnowScene.h"
#include "shell/OverlayFactory.h"

#include <functional>

namespace flurrin {

// Makes SnowOverlays on the X display Qt is connected to, each showing a scene made with what
// `sceneServices` gives for it.
class X11OverlayFactory final : public OverlayFactory {
public:
    explicit X11OverlayFactory(std::function<SnowScene::Services()> sceneServices)
        : sceneServices_(std::move(sceneServices)) {}

    std::shared_ptr<Overlay> make(const Screen& screen, qint64 layer) override;
    bool canShowOverlays() const override;

private:
    std::function<SnowScene::Services()> sceneServices_;
};

} // namespace flurrin
