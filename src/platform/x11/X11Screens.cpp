/*
 * Keeps the monitor layout and work area read from the root window, rereading them only after an
 * event marks the cache stale. The constructor registers onEvent with the shared X11Connection; it
 * sets stale_ on RandR changes, root resizes and changes to the work-area or current-desktop
 * properties. layout drains pending events first so that flag is current, rereads if needed, then
 * adds the struts of mapped windows, which are collected afresh on every call and never cached.
 */
#include "platform/x11/X11Screens.h"

#include <QString>
#include <xcb/randr.h>

namespace flurrin {

X11Screens::X11Screens(std::shared_ptr<X11Connection> connection, std::shared_ptr<X11WindowList> windows)
    : connection_(std::move(connection))
    , windows_(std::move(windows)) {
    // The handler captures this, so the destructor removes it before the object goes.
    handler_ = connection_->addHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11Screens::~X11Screens() {
    connection_->removeHandler(handler_);
}

void X11Screens::onEvent(const xcb_generic_event_t& event) {
    const std::uint8_t type = event.response_type & 0x7f;
    const std::uint8_t randr = connection_->randrEventBase();
    // A randrEventBase of 0 means RandR is absent, so its event numbers are not compared.
    if (randr != 0 && (type == randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == randr + XCB_RANDR_NOTIFY)) {
        stale_ = true;
    } else if (type == XCB_CONFIGURE_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        if (e.window == connection_->root()) stale_ = true;
    } else if (type == XCB_PROPERTY_NOTIFY) {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window == connection_->root() && (e.atom == connection_->atom(Atom::netWorkarea) ||
                                                e.atom == connection_->atom(Atom::netCurrentDesktop)))
            stale_ = true;
    }
}

void X11Screens::read() {
    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    const bool hasRandr = connection_->randrEventBase() != 0;
    std::optional<xcb::Request<xcb_randr_get_monitors_reply>> monitors;
    // Every request is issued before any reply is read, so the replies come back in one round
    // trip; the 1 asks only for active monitors.
    if (hasRandr) monitors.emplace(c, xcb_randr_get_monitors(c, root, 1));
    xcb::Request<xcb_get_geometry_reply> rootGeometry(c, xcb_get_geometry(c, root));
    xcb::PropertyRequest area =
        xcb::getProperty(c, root, connection_->atom(Atom::netWorkarea), XCB_ATOM_CARDINAL, 4096);
    xcb::PropertyRequest current =
        xcb::getProperty(c, root, connection_->atom(Atom::netCurrentDesktop), XCB_ATOM_CARDINAL, 1);
    connection_->countRoundTrip();

    ScreenLayout out;
    // Falls back to the setup's screen size when the geometry reply fails.
    if (rootGeometry)
        out.root = QSize(rootGeometry->width, rootGeometry->height);
    else
        out.root = QSize(connection_->screen().width_in_pixels, connection_->screen().height_in_pixels);

    std::vector<std::pair<Monitor, xcb::Request<xcb_get_atom_name_reply>>> named;
    if (monitors && *monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors->get()); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t& info = *it.data;
            // Zero-sized monitors are skipped.
            if (info.width == 0 || info.height == 0) continue;
            Monitor mon{QString(), QRect(info.x, info.y, info.width, info.height), info.primary != 0, 1};
            // Name lookups are batched too: one request per monitor, with replies read in the loop
            // below.
            named.emplace_back(mon,
                               xcb::Request<xcb_get_atom_name_reply>(c, xcb_get_atom_name(c, info.name)));
        }
    }
    if (!named.empty()) connection_->countRoundTrip();
    for (auto& [mon, name] : named) {
        if (name)
            mon.name = QString::fromUtf8(xcb_get_atom_name_name(name.get()),
                                         xcb_get_atom_name_name_length(name.get()));
        out.monitors.push_back(mon);
    }
    // With no usable RandR monitor, the whole root becomes one primary monitor named "screen".
    if (out.monitors.empty())
        out.monitors.push_back(Monitor{QStringLiteral("screen"), QRect(QPoint(0, 0), out.root), true, 1});

    const auto desk = X11Connection::cardinals(current.get(), XCB_ATOM_CARDINAL, 1);
    // No current-desktop property means desktop 0.
    const std::size_t index = desk ? (*desk)[0] : 0;
    if (const auto a = X11Connection::cardinals(area.get(), XCB_ATOM_CARDINAL, 4)) {
        // Each desktop has x, y, width, height: desktop 2 reads items 8 to 11 when there are at
        // least 12, otherwise desktop 0's.
        const std::size_t at = (index * 4 + 4 <= a->size()) ? index * 4 : 0;
        const QRect r(static_cast<int>((*a)[at]), static_cast<int>((*a)[at + 1]),
                      static_cast<int>((*a)[at + 2]), static_cast<int>((*a)[at + 3]));
        // A work area outside the root is malformed and ignored.
        if (r.isValid() && QRect(QPoint(0, 0), out.root).contains(r)) out.workArea = r;
    }
    cached_ = out;
    // Cleared only after a full read, so later layout calls reuse cached_.
    stale_ = false;
}

ScreenLayout X11Screens::layout() {
    // A broken connection gives an empty layout.
    if (!connection_->ok()) return {};
    connection_->drain();
    if (stale_) read();
    ScreenLayout out = cached_;
    // Struts of mapped windows only; a window list of none adds nothing.
    if (const auto list = windows_->windows({}))
        for (const ClientWindow& w : *list)
            if (w.mapped && !w.strut.empty()) out.struts.push_back(w.strut);
    return out;
}

} // namespace flurrin
