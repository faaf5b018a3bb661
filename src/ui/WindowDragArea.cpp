/*
 * Turns left-button drags on the widget into window moves. A press records the global pointer and
 * the window's position; once the pointer has moved far enough, the move goes to the window
 * manager, or else the window follows the pointer by hand. A release ends the drag, and a double
 * click maximises or restores the window.
 */
#include "ui/WindowDragArea.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace flurrin {

WindowDragArea::WindowDragArea(QWidget* parent)
    : QWidget(parent) {}

void WindowDragArea::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // A single or a third click: a drag may follow.
    pressedAt_ = e->globalPosition().toPoint();
    windowAtPress_ = window()->pos();
    movingOurselves_ = false;
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* e) {
    if (!pressedAt_) return QWidget::mouseMoveEvent(e);
    const QPoint delta = e->globalPosition().toPoint() - *pressedAt_;
    if (movingOurselves_) {
        // The window is placed at its press position plus the pointer's total offset, not nudged
        // step by step, so no rounding adds up over many moves.
        window()->move(windowAtPress_ + delta);
        return;
    }
    // Under the platform's drag distance the press still counts as a click and nothing moves.
    if (delta.manhattanLength() < QApplication::startDragDistance()) return;
    // The window manager takes the pointer from here; without its help the window follows by hand.
    QWindow* handle = window()->windowHandle();
    if (handle && handle->startSystemMove()) {
        // Clearing the press makes later move events of this press fall through to the base class
        // while the window manager holds the pointer.
        pressedAt_.reset();
        return;
    }
    movingOurselves_ = true;
    window()->move(windowAtPress_ + delta);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressedAt_.reset();
    movingOurselves_ = false;
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(e);
    pressedAt_.reset();
    QWidget* w = window();
    if (w->isMaximized())
        w->showNormal();
    else
        w->showMaximized();
}

} // namespace flurrin
