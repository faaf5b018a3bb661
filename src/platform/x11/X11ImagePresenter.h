#pragma once

#include "platform/WindowPresenter.h"

#include <cstdint>
#include <memory>
#include <xcb/xcb.h>

namespace flurrin {

class X11DrawTarget;

// Presents by sending the pixels of each rectangle with the request (PutImage), for displays where no
// memory can be shared with the X server (a remote display, or QT_XCB_NO_MITSHM set). Costs a copy
// through the connection per rectangle, where X11ShmPresenter costs none. Uses Qt's connection; main
// thread only.
class X11ImagePresenter final : public WindowPresenter {
public:
    // None when the display is not X11 or the window's depth has no 32-bit pixels.
    static std::unique_ptr<X11ImagePresenter> create(std::uintptr_t window);
    ~X11ImagePresenter() override;
    X11ImagePresenter(const X11ImagePresenter&) = delete;
    X11ImagePresenter& operator=(const X11ImagePresenter&) = delete;

    QImage* beginPaint(QSize size) override;
    void present(const std::vector<QRect>& rects) override;

private:
    explicit X11ImagePresenter(std::unique_ptr<X11DrawTarget> target);

    std::unique_ptr<X11DrawTarget> target_;
    QImage image_;
};

} // namespace flurrin
