#pragma once

#include "platform/WindowPresenter.h"
#include "platform/x11/Xcb.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace flurrin {

// Presents through a shared-memory picture (MIT-SHM): each rectangle is one request that the X server
// copies straight from our memory into the window. Before the picture is painted again it waits for the
// reply to a request sent after the last rectangles, which has long arrived at the next frame, instead of
// a round trip per frame. Uses Qt's connection; main thread only.
class X11ShmPresenter final : public WindowPresenter {
public:
    // None when the display is not X11, the server lacks MIT-SHM (a remote display), the window's depth
    // has no 32-bit pixels, or QT_XCB_NO_MITSHM is set.
    static std::unique_ptr<X11ShmPresenter> create(std::uintptr_t window);
    ~X11ShmPresenter() override;
    X11ShmPresenter(const X11ShmPresenter&) = delete;
    X11ShmPresenter& operator=(const X11ShmPresenter&) = delete;

    QImage* beginPaint(QSize size) override;
    void present(const std::vector<QRect>& rects) override;

private:
    X11ShmPresenter(xcb_connection_t* c, xcb_window_t window, std::uint8_t depth);
    bool attach(QSize size);
    void detach();
    void waitForServer();

    xcb_connection_t* c_;
    xcb_window_t window_;
    std::uint8_t depth_;
    xcb_gcontext_t gc_ = 0;
    std::uint32_t segment_ = 0; // the server's name for the attached memory, 0 when none
    void* memory_ = nullptr;
    QImage image_;
    // A round trip sent after the last rectangles: once its reply is in, the server has read them all.
    std::optional<xcb::Request<xcb_get_input_focus_reply>> copied_;
};

} // namespace flurrin
