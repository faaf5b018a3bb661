#pragma once

#include "platform/ScreenSource.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowList.h"

#include <memory>

namespace flurrin {

// Monitors from RandR (the root window as one monitor without it), the work area, and the struts of the
// mapped clients. Read again only after RandR, root or work-area events.
class X11Screens final : public ScreenSource {
public:
    X11Screens(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11WindowList> windows);
    ~X11Screens() override;
    X11Screens(const X11Screens&) = delete;
    X11Screens& operator=(const X11Screens&) = delete;

    ScreenLayout layout() override;

private:
    void onEvent(const xcb_generic_event_t& event);
    void read();

    std::shared_ptr<X11Connection> connection_;
    std::shared_ptr<X11WindowList> windows_;
    int handler_ = 0;
    bool stale_ = true;
    ScreenLayout cached_;
};

} // namespace flurrin
