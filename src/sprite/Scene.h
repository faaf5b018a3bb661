#pragma once

#include "sprite/Node.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <Qt>

namespace flurrin {

class Scene;
using ScenePtr = std::shared_ptr<Scene>;

// A pointer event in scene coordinates (origin bottom-left, y up).
struct PointerEvent {
    QPointF location;
    int clickCount = 1;
    Qt::KeyboardModifiers modifiers;
};

// The root of a node tree, hosted by a view (or rendered offscreen). The view calls update() with its
// media-clock time once per frame; tests call it with scripted time. A scene with anchor point (0, 0)
// has its origin at its bottom-left corner.
class Scene : public Node {
public:
    explicit Scene(QSizeF size);

    QSizeF size() const { return size_; }
    // The hosting view resizes the scene to its own size; didChangeSize follows.
    void setSize(QSizeF s);
    // Where the scene's origin lies, as a fraction of its size ((0, 0): the bottom-left corner).
    QPointF anchorPoint() const { return anchor_; }
    void setAnchorPoint(QPointF a) { anchor_ = a; }
    // Painted under everything; transparent by default (overlays).
    const QColor& backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& c) { background_ = c; }
    // 60 or 30; the hosting view follows changes at its next frame.
    int preferredFramesPerSecond() const { return fps_; }
    void setPreferredFramesPerSecond(int fps);

    // One frame at `currentTime` (seconds): calls frameUpdate(currentTime), then runs every action
    // and advances every emitter by the time since the previous frame (0 on the first).
    void update(double currentTime);
    // currentTime of the previous update(), or a negative value before the first.
    double lastUpdateTime() const { return lastTime_; }
    // True while update() runs; actions started then begin at this frame's time.
    bool isUpdating() const { return updating_; }

    // Pointer input from the hosting view. Default: nothing.
    virtual void mouseDown(const PointerEvent& e) { (void)e; }
    virtual void rightMouseDown(const PointerEvent& e) { (void)e; }
    virtual void mouseDragged(const PointerEvent& e) { (void)e; }
    virtual void mouseUp(const PointerEvent& e) { (void)e; }

    // The whole scene drawn offscreen at `scale` pixels per point, premultiplied ARGB.
    QImage renderToImage(double scale = 1) const;

    // Scene coordinates to the view's top-left, y-down coordinates in points, and back.
    QTransform toViewTransform() const;
    QPointF convertFromView(QPointF viewPoint) const;

protected:
    // The per-frame step of a concrete scene; runs before the frame's actions.
    virtual void frameUpdate(double currentTime) { (void)currentTime; }
    virtual void didChangeSize(QSizeF oldSize) { (void)oldSize; }
    Scene* asScene() override { return this; }

private:
    QSizeF size_;
    QPointF anchor_{0, 0};
    QColor background_{Qt::transparent};
    int fps_ = 60;
    double lastTime_ = -1;
    bool updating_ = false;
};

} // namespace flurrin
