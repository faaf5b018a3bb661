#pragma once

#include "desktop/Screen.h"
#include "scene/SnowScene.h"
#include "shell/LayerMode.h"
#include "shell/Overlay.h"

#include <QPropertyAnimation>
#include <memory>
#include <optional>

namespace flurrin {

class OverlayWindow;

// The overlay on X11: a frameless ARGB window that never takes focus, kept out of the taskbar and the
// pager, click-through by an empty input shape while its scene does not want the pointer, on every
// desktop or on the one current when it was made, stacked by its layer mode.
class SnowOverlay final : public Overlay {
public:
    // Shows a scene made with `sceneServices`.
    SnowOverlay(const Screen& screen, LayerMode mode, SnowScene::Services sceneServices);
    ~SnowOverlay() override;

    std::uint32_t windowNumber() const override;
    double alpha() const override;
    void setAlpha(double alpha) override;
    void animateAlpha(double alpha, double seconds, FadeCurve curve) override;
    void orderFront() override;
    bool isOnActiveSpace() const override;
    bool isVisible() const override;
    void close() override;
    bool isPaused() const override;
    void setPaused(bool paused) override;
    QRectF screenFrame() const override;
    bool send(const OverlayCommand& command) override;
    double contentScore() const override;

    SnowScene& scene() { return *scene_; }
    // The desktop the window lives on; none when it shows on all of them.
    std::optional<std::uint32_t> desktop() const { return desktop_; }

private:
    LayerMode mode_;
    std::optional<std::uint32_t> desktop_;
    std::unique_ptr<OverlayWindow> window_;
    std::shared_ptr<SnowScene> scene_;
    std::unique_ptr<QPropertyAnimation> fade_;
    bool closed_ = false;
};

} // namespace flurrin
