#pragma once

#include "sprite/Renderer.h"
#include "sprite/SceneTicker.h"

#include <QBackingStore>
#include <QWindow>
#include <memory>

namespace flurrin {

// A window that shows a scene: it sizes the scene to itself, ticks it, and after every frame repaints
// and flushes only the dirty region of its backing store. With an alpha channel in the window's format
// the parts not painted stay transparent (overlays).
class SpriteWindow : public QWindow {
    Q_OBJECT
public:
    explicit SpriteWindow(QWindow* parent = nullptr);
    ~SpriteWindow() override;

    void presentScene(ScenePtr scene);
    const ScenePtr& scene() const { return ticker_.scene(); }
    SceneTicker& ticker() { return ticker_; }
    bool isPaused() const { return ticker_.isPaused(); }
    void setPaused(bool paused) { ticker_.setPaused(paused); }
    Renderer& renderer() { return renderer_; }

protected:
    void exposeEvent(QExposeEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void renderFrame(bool full);

    std::unique_ptr<QBackingStore> store_;
    SceneTicker ticker_;
    Renderer renderer_;
};

} // namespace flurrin
