#include "platform/x11/X11Pointer.h"

#include "foundation/Clock.h"

namespace flurrin {
namespace {

constexpr std::uint32_t altL = 0xffe9, altR = 0xffea, superL = 0xffeb, superR = 0xffec;

} // namespace

X11Pointer::X11Pointer(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    handler_ = connection_->addHandler([this](const xcb_generic_event_t& e) {
        if ((e.response_type & 0x7f) == XCB_MAPPING_NOTIFY) mapStale_ = true;
    });
}

X11Pointer::~X11Pointer() {
    connection_->removeHandler(handler_);
}

void X11Pointer::readModifierMap() {
    mapStale_ = false;
    xcb_connection_t* c = connection_->get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb::Request<xcb_get_modifier_mapping_reply> mods(c, xcb_get_modifier_mapping(c));
    xcb::Request<xcb_get_keyboard_mapping_reply> keys(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode,
                                    static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)));
    connection_->countRoundTrip();
    if (!mods || !keys || keys->keysyms_per_keycode == 0) return;

    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
    const int perMod = mods->keycodes_per_modifier;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(keys.get());
    const int symCount = xcb_get_keyboard_mapping_keysyms_length(keys.get());
    std::uint16_t alt = 0, super = 0;
    // Modifiers 3 to 7 are Mod1...Mod5; Shift, Lock and Control are fixed.
    for (int mod = 3; mod < 8; ++mod) {
        for (int k = 0; k < perMod; ++k) {
            const xcb_keycode_t code = codes[mod * perMod + k];
            if (code < setup->min_keycode) continue;
            const int base = (code - setup->min_keycode) * keys->keysyms_per_keycode;
            for (int s = 0; s < keys->keysyms_per_keycode && base + s < symCount; ++s) {
                const xcb_keysym_t sym = syms[base + s];
                if (sym == altL || sym == altR) alt |= static_cast<std::uint16_t>(1 << mod);
                if (sym == superL || sym == superR) super |= static_cast<std::uint16_t>(1 << mod);
            }
        }
    }
    if (alt) altMask_ = alt;
    if (super) superMask_ = super;
}

std::optional<PointerState> X11Pointer::state() {
    if (!connection_->ok()) return std::nullopt;
    const double now = clock().media();
    if (sample_ && now >= sampledAt_ && now - sampledAt_ < tick) return sample_;
    connection_->drain();
    if (mapStale_) readModifierMap();
    xcb_connection_t* c = connection_->get();
    xcb::Request<xcb_query_pointer_reply> r(c, xcb_query_pointer(c, connection_->root()));
    connection_->countRoundTrip();
    if (!r) return std::nullopt;
    PointerState s;
    s.position = QPoint(r->root_x, r->root_y);
    const std::uint16_t m = r->mask;
    if (m & XCB_BUTTON_MASK_1) s.buttons |= MouseButton::primary;
    if (m & XCB_BUTTON_MASK_3) s.buttons |= MouseButton::secondary;
    if (m & XCB_BUTTON_MASK_2) s.buttons |= MouseButton::middle;
    if (m & XCB_MOD_MASK_SHIFT) s.flags.set(Modifier::shift);
    if (m & XCB_MOD_MASK_LOCK) s.flags.set(Modifier::capsLock);
    if (m & XCB_MOD_MASK_CONTROL) s.flags.set(Modifier::control);
    if (m & altMask_) s.flags.set(Modifier::option);
    if (m & superMask_) s.flags.set(Modifier::command);
    sampledAt_ = now;
    sample_ = s;
    return s;
}

} // namespace flurrin
