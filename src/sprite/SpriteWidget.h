#pragma once

#include "sprite/Renderer.h"
#include "sprite/SceneTicker.h"

#include <QWidget>

namespace flurrin {

// A widget that shows a scene: it sizes the scene to itself, ticks it, and repaints only the dirty
// region after every frame.
class SpriteWidget : public QWidget {
    Q_OBJECT
public:
    explicit SpriteWidget(QWidget* parent = nullptr);

    void presentScene(ScenePtr scene);
    const ScenePtr& scene() const { return ticker_.scene(); }
    SceneTicker& ticker() { return ticker_; }
    bool isPaused() const { return ticker_.isPaused(); }
    void setPaused(bool paused) { ticker_.setPaused(paused); }
    // A scene with a transparent background drawn over what the parent widget painted beneath
    // (instead of clearing it): a header's sky shows through.
    void setDrawsOverParent(bool on) {
        under_ = on ? Renderer::Under::Transparent : Renderer::Under::Anything;
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void afterFrame();

    SceneTicker ticker_;
    Renderer renderer_;
    Renderer::Under under_ = Renderer::Under::Anything;
};

} // namespace flurrin
