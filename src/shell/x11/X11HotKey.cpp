#include "shell/x11/X11HotKey.h"

#include "foundation/Log.h"
#include "shell/x11/Xcb.h"

#include <QGuiApplication>
#include <QTimer>

namespace flurrin {

namespace {

constexpr std::uint32_t keysymS = 0x0073;
constexpr std::uint32_t keysymNumLock = 0xff7f;

// The first keycode whose mapping holds `keysym`, 0 when none does.
xcb_keycode_t keycodeFor(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto map = xcb::reply(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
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
    auto mods = xcb::reply(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr));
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
    : modifiers_(modifiers)
    , handler_(std::move(handler)) {
    conn_ = xcb::connection();
    if (!conn_) {
        systemLog(QStringLiteral("The hot key needs an X11 display; it is not available."));
        return;
    }
    root_ = xcb::root();
    keycode_ = keycodeFor(conn_, keysym);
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
    qGuiApp->installNativeEventFilter(this);
}

X11HotKey::~X11HotKey() {
    if (!conn_ || !keycode_) return;
    if (qGuiApp) qGuiApp->removeNativeEventFilter(this);
    xcb_ungrab_key(conn_, keycode_, root_, XCB_MOD_MASK_ANY);
    xcb_flush(conn_);
}

std::unique_ptr<HotKey> X11HotKey::controlAltS(std::function<void()> handler) {
    return std::make_unique<X11HotKey>(
        keysymS, static_cast<std::uint16_t>(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), std::move(handler));
}

bool X11HotKey::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    if (key->detail != keycode_ || key->event != root_) return false;
    if ((key->state & ~ignored_ & 0xff) != modifiers_) return false;
    // Toggle on a later turn of the event loop, outside the event's dispatch.
    QTimer::singleShot(0, qGuiApp, [handler = handler_] { handler(); });
    return true;
}

} // namespace flurrin
