#pragma once

#include "platform/SaverWindow.h"

#include <QAbstractNativeEventFilter>
#include <QString>
#include <memory>
#include <xcb/xcb.h>

namespace flurrin {

// A screen saver's window on Qt's X11 connection: one another client made (xscreensaver's), watched
// for its size, exposures and destruction, or one of our own, which the user closes through the
// window manager.
class X11SaverWindow final : public SaverWindow, public QAbstractNativeEventFilter {
public:
    // Another client's window; none, with the reason, when it does not exist or cannot be watched.
    static std::unique_ptr<X11SaverWindow> adopt(std::uintptr_t window, QString* problem);
    // A new top-level window of `size` pixels, titled `title`, mapped.
    static std::unique_ptr<X11SaverWindow> create(QSize size, const QString& title, QString* problem);
    ~X11SaverWindow() override;
    X11SaverWindow(const X11SaverWindow&) = delete;
    X11SaverWindow& operator=(const X11SaverWindow&) = delete;

    void start(Handlers handlers) override;
    std::uintptr_t id() const override { return window_; }
    QSize size() const override { return size_; }
    double devicePixelRatio() const override;
    double refreshRate() const override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    X11SaverWindow(xcb_connection_t* c, xcb_window_t window, QSize size, bool own);

    xcb_connection_t* c_;
    xcb_window_t window_;
    QSize size_;
    bool own_;
    bool gone_ = false;
    xcb_atom_t deleteWindow_ = XCB_ATOM_NONE;
    Handlers handlers_;
    bool filtering_ = false;
};

} // namespace flurrin
