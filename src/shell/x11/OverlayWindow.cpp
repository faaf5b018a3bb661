#include "shell/x11/OverlayWindow.h"

#include "platform/x11/Xcb.h"

#include <QExposeEvent>

namespace flurrin {

OverlayWindow::OverlayWindow() = default;

void OverlayWindow::setInteractive(bool on) {
    interactive_ = on;
    applyInputShape();
}

void OverlayWindow::applyInputShape() {
    if (xcb_connection_t* c = xcb::qtConnection())
        xcb::setInputShape(c, static_cast<xcb_window_t>(winId()), interactive_);
}

void OverlayWindow::exposeEvent(QExposeEvent* e) {
    // A reparenting window manager copies a client's input shape to its frame only when the shape
    // changes while it manages the window, so the shape set before mapping is set once more now.
    if (isExposed() && !shapedWhileManaged_) {
        shapedWhileManaged_ = true;
        applyInputShape();
    }
    SpriteWindow::exposeEvent(e);
}

} // namespace flurrin
