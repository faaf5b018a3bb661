#pragma once

#include "platform/WindowPresenter.h"
#include "sprite/Renderer.h"
#include "sprite/SceneTicker.h"

#include <QBackingStore>
#include <QWindow>
#include <memory>

namespace flurrin {

// A window that shows a scene: it sizes the scene to itself, ticks it, and after every frame repaints
// only the dirty region and sends it to the window system. On X11 it paints into a picture shared with
// the X server (X11ShmPresenter), elsewhere or when that cannot be had into Qt's backing store. With an
// alpha channel in the window's format the parts not painted stay transparent (overlays). While the
// window does not show, it holds no picture of its size: an overlay on every workspace costs only the
// shown one's.
class SpriteWindow : public QWindow {
    Q_OBJECT
public:
    // How a frame's repainted region goes to the window system. Every flushed rectangle is a request
    // the X server carries out and damage the compositor repaints, so many small rectangles can cost
    // the desktop more than the whole window (scripts/bench-desktop measures it).
    enum class Flush {
        Exact,    // the repainted rectangles as they are
        Bands,    // one rectangle per band of `flushBandHeight` rows around what changed in it
        Whole,    // the whole window
        Adaptive, // Exact, or Whole when that costs less: each rectangle counts as `flushRectCost`
                  // pixels on top of its area
    };
    static constexpr int flushBandHeight = 64;
    // What one more flushed rectangle cost the X server and the compositor together, in pixels of
    // flushed area, on the test desktop (xrender compositing).
    static constexpr double flushRectCost = 4096;

    explicit SpriteWindow(QWindow* parent = nullptr);
    ~SpriteWindow() override;

    void presentScene(ScenePtr scene);
    const ScenePtr& scene() const { return ticker_.scene(); }
    SceneTicker& ticker() { return ticker_; }
    bool isPaused() const { return ticker_.isPaused(); }
    void setPaused(bool paused) { ticker_.setPaused(paused); }
    Renderer& renderer() { return renderer_; }

    // Default: Adaptive, the cheapest for the whole desktop in heavy and in light snow.
    Flush flushMode() const { return flush_; }
    void setFlushMode(Flush mode) { flush_ = mode; }
    // The region flushed for `painted` in a window of `size`.
    static QRegion flushRegion(const QRegion& painted, Flush mode, QSize size);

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
    // The presenter while it works; made at the first frame the window exists for.
    WindowPresenter* presenter();
    QBackingStore& store();

    std::unique_ptr<WindowPresenter> presenter_;
    bool presenterTried_ = false;
    std::unique_ptr<QBackingStore> store_;
    SceneTicker ticker_;
    Renderer renderer_;
    Flush flush_ = Flush::Adaptive;
};

// Paints what changed of `scene` since the renderer's last frame into the presenter's picture (a target
// of `points` at `ratio`) and shows it, flushed the `flush` way. False, with nothing prepared, when the
// presenter has no picture to give.
bool presentScene(Renderer& renderer, const Scene& scene, QSize points, double ratio,
                  WindowPresenter& presenter, SpriteWindow::Flush flush);

} // namespace flurrin
