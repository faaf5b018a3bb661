#include "shell/x11/X11HotKey.h"

#include "foundation/Log.h"
#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstring>

namespace flurrin {

namespace {

constexpr std::uint32_t keysymS = 0x0073;
constexpr std::uint32_t keysymNumLock = 0xff7f;
constexpr char xkbName[] = "XKEYBOARD";

// The first keycode whose mapping holds `keysym`, 0 when none does.
xcb_keycode_t keycodeFor(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb::Request<xcb_get_keyboard_mapping_reply> map(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)));
    if (!map) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < per; ++i)
            if (syms[k * per + i] == keysym) return static_cast<xcb_keycode_t>(setup->min_keycode + k);
    return 0;
}

// The modifier mask Num Lock sets on this server (usually Mod2), 0 when it has none.
std::uint16_t numLockMask(xcb_connection_t* c) {
    const xcb_keycode_t numLock = keycodeFor(c, keysymNumLock);
    xcb::Request<xcb_get_modifier_mapping_reply> mods(c, xcb_get_modifier_mapping(c));
    if (!numLock || !mods) return 0;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
    for (int m = 0; m < 8; ++m)
        for (int i = 0; i < mods->keycodes_per_modifier; ++i)
            if (codes[m * mods->keycodes_per_modifier + i] == numLock)
                return static_cast<std::uint16_t>(1u << m);
    return 0;
}

} // namespace

X11HotKey::X11HotKey(std::uint32_t keysym, std::uint16_t modifiers, std::function<void()> handler)
    : keysym_(keysym)
    , modifiers_(modifiers)
    , handler_(std::move(handler)) {
    conn_ = xcb::qtConnection();
    if (!conn_) {
        systemLog(QStringLiteral("The hot key needs an X11 display; it is not available."));
        return;
    }
    root_ = xcb::root();
    xcb::Request<xcb_query_extension_reply> xkb(conn_,
                                                xcb_query_extension(conn_, std::strlen(xkbName), xkbName));
    if (xkb && xkb->present) xkbEvent_ = xkb->first_event;
    grab();
    qGuiApp->installNativeEventFilter(this);
}

X11HotKey::~X11HotKey() {
    if (!conn_) return;
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
    ungrab();
    xcb_flush(conn_);
}

std::unique_ptr<HotKey> X11HotKey::controlAltS(std::function<void()> handler) {
    return std::make_unique<X11HotKey>(
        keysymS, static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), std::move(handler));
}

void X11HotKey::grab() {
    grabbed_ = false;
    keycode_ = keycodeFor(conn_, keysym_);
    if (!keycode_) {
        systemLog(QStringLiteral("The hot key's key is not on this keyboard; it is not available."));
        return;
    }
    const std::uint16_t numLock = numLockMask(conn_);
    ignored_ = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock);
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t extra : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                      static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)}) {
        if (extra == numLock && numLock == 0 && !cookies.empty()) continue;
        cookies.push_back(xcb_grab_key_checked(conn_, 1, root_,
                                               static_cast<std::uint16_t>(modifiers_ | extra), keycode_,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    grabbed_ = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(conn_, cookie)) {
            grabbed_ = false;
            std::free(error);
        }
    }
    if (!grabbed_)
        systemLog(QStringLiteral("Could not grab the hot key Control-Alt-S: another program holds it. "
                                 "Pause the snow from the status menu instead."));
}

void X11HotKey::ungrab() {
    if (keycode_) xcb_ungrab_key(conn_, keycode_, root_, XCB_MOD_MASK_ANY);
    keycode_ = 0;
    grabbed_ = false;
}

void X11HotKey::keyboardMapChanged() {
    if (regrabPending_) return;
    regrabPending_ = true;
    // After the notices of one change have all arrived, and outside the event's dispatch.
    QTimer::singleShot(0, &context_, [this] {
        regrabPending_ = false;
        ungrab();
        grab();
        dlog([&] { return QStringLiteral("keyboard map changed: hot key on keycode %1").arg(keycode_); });
    });
}

bool X11HotKey::isKeyboardMapNotice(const xcb_generic_event_t* event) const {
    const std::uint8_t type = event->response_type & 0x7f;
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* notice = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        return notice->request == XCB_MAPPING_KEYBOARD || notice->request == XCB_MAPPING_MODIFIER;
    }
    // Clients that use the keyboard extension (Qt does) hear of a new keyboard only through it. Its
    // events share one code; the second byte says which.
    constexpr std::uint8_t newKeyboardNotify = 0, mapNotify = 1;
    return xkbEvent_ != 0 && type == xkbEvent_ &&
           (event->pad0 == newKeyboardNotify || event->pad0 == mapNotify);
}

bool X11HotKey::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (isKeyboardMapNotice(event)) {
        keyboardMapChanged();
        return false; // Qt follows the keyboard map too.
    }
    const std::uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // While the grab is active the key's events come to us, on whichever of our windows has the focus.
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (!keycode_ || key->detail != keycode_) return false;
    if (kind == XCB_KEY_RELEASE) {
        // The modifiers may already be up: any release of the key ends the hold.
        repeats_.release(key->time);
        return key->event == root_;
    }
    if ((key->state & ~ignored_ & 0xff) != modifiers_) return false;
    if (repeats_.press(key->time))
        // Toggle on a later turn of the event loop, outside the event's dispatch.
        QTimer::singleShot(0, qGuiApp, [handler = handler_] { handler(); });
    return true;
}

} // namespace flurrin
