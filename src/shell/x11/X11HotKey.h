#pragma once

#include "shell/HotKey.h"
#include "shell/KeyRepeatFilter.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <vector>
#include <xcb/xcb.h>

namespace flurrin {

// A key combination grabbed on the root window, so it reaches us whichever window has the focus. The
// grab is made with and without Caps Lock and Num Lock, which X counts as modifiers, and made again
// when the keyboard map changes. Holding the keys down acts once, until they are released.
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
    // The key the grab is on now (0 while the keyboard has no key for the keysym).
    xcb_keycode_t keycode() const { return keycode_; }

private:
    void grab();
    void ungrab();
    // The keyboard map changed: grab the key where it is now, once per burst of notices.
    void keyboardMapChanged();
    bool isKeyboardMapNotice(const xcb_generic_event_t* event) const;

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint32_t keysym_;
    xcb_keycode_t keycode_ = 0;
    std::uint16_t modifiers_;
    std::uint16_t ignored_ = XCB_MOD_MASK_LOCK;
    std::function<void()> handler_;
    bool grabbed_ = false;
    KeyRepeatFilter repeats_;
    // First event code of the keyboard extension, 0 without it.
    std::uint8_t xkbEvent_ = 0;
    bool regrabPending_ = false;
    // Delayed work dies with the hot key.
    QObject context_;
};

} // namespace flurrin
