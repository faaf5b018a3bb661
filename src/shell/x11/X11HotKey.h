#pragma once

#include "shell/HotKey.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace flurrin {

// A key combination grabbed on the root window, so it reaches us whichever window has the focus. The
// grab is made with and without Caps Lock and Num Lock, which X counts as modifiers.
class X11HotKey final : public HotKey, public QAbstractNativeEventFilter {
public:
    // `keysym` with `modifiers` (X modifier masks); a grab another client holds is logged.
    X11HotKey(std::uint32_t keysym, std::uint16_t modifiers, std::function<void()> handler);
    ~X11HotKey() override;

    // Control-Alt-S, calling `handler`.
    static std::unique_ptr<HotKey> controlAltS(std::function<void()> handler);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;
    // Whether every variant of the grab succeeded.
    bool grabbed() const { return grabbed_; }

private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_keycode_t keycode_ = 0;
    std::uint16_t modifiers_;
    std::uint16_t ignored_ = XCB_MOD_MASK_LOCK;
    std::function<void()> handler_;
    bool grabbed_ = false;
};

} // namespace flurrin
