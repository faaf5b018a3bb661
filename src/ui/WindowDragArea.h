#pragma once

#include <QPoint>
#include <QWidget>
#include <optional>

namespace flurrin {

// A bar that behaves like a window's title bar: dragging it moves the window (through the window
// manager) and a double click maximises or restores it. Children placed on it keep their own clicks;
// clicks on its empty parts are its own.
class WindowDragArea : public QWidget {
    Q_OBJECT
public:
    explicit WindowDragArea(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Where the press began (global), while the button is held and no move has begun.
    std::optional<QPoint> pressedAt_;
    // The window's position at that press, for moving it ourselves where the window manager cannot.
    QPoint windowAtPress_;
    bool movingOurselves_ = false;
};

} // namespace flurrin
