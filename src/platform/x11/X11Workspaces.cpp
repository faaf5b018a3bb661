/*
 * Caches the desktop count, current desktop and desktop layout read from the root window. A
 * connection handler marks the cache stale when any of those three root properties changes, and
 * desktops() re-reads only then. windowDesktop() is uncached and reads a window's property on
 * every call.
 */
#include "platform/x11/X11Workspaces.h"

#include "foundation/Log.h"

#include <QString>

namespace flurrin {

X11Workspaces::X11Workspaces(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    handler_ = connection_->addHandler([this](const xcb_generic_event_t& event) {
        // The mask strips the sent-event bit, so property events sent by clients are handled too.
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return;
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        const X11Connection& c = *connection_;
        if (e.window == c.root() &&
            (e.atom == c.atom(Atom::netCurrentDesktop) || e.atom == c.atom(Atom::netNumberOfDesktops) ||
             e.atom == c.atom(Atom::netDesktopLayout)))
            stale_ = true;
    });
}

X11Workspaces::~X11Workspaces() {
    connection_->removeHandler(handler_);
}

void X11Workspaces::read() {
    xcb_connection_t* c = connection_->get();
    const xcb_window_t root = connection_->root();
    auto ask = [&](Atom a, std::uint32_t length) {
        return xcb::getProperty(c, root, connection_->atom(a), XCB_ATOM_CARDINAL, length);
    };
    // All three requests go out before any reply is read, so the read costs one round trip.
    xcb::PropertyRequest count = ask(Atom::netNumberOfDesktops, 1);
    xcb::PropertyRequest current = ask(Atom::netCurrentDesktop, 1);
    xcb::PropertyRequest layout = ask(Atom::netDesktopLayout, 4);
    connection_->countRoundTrip();
    // Cleared even on failure, so a missing count is not requested again until one of the watched
    // properties changes.
    stale_ = false;

    const auto n = X11Connection::cardinals(count.get(), XCB_ATOM_CARDINAL, 1);
    // More than 1024 desktops is a malformed value, not a layout.
    if (!n || (*n)[0] == 0 || (*n)[0] > 1024) {
        cached_.reset();
        if (!reportedMissing_) {
            systemLog(QStringLiteral("desktop: the window manager publishes no _NET_NUMBER_OF_DESKTOPS; "
                                     "workspaces are unknown"));
            reportedMissing_ = true;
        }
        return;
    }
    Desktops d;
    d.count = static_cast<int>((*n)[0]);
    const auto cur = X11Connection::cardinals(current.get(), XCB_ATOM_CARDINAL, 1);
    // An out-of-range current desktop falls back to 0. For example, a count of 4 with a current
    // value of 7 gives 0.
    d.current = cur && (*cur)[0] < (*n)[0] ? static_cast<int>((*cur)[0]) : 0;
    if (const auto g = X11Connection::cardinals(layout.get(), XCB_ATOM_CARDINAL, 3)) {
        const auto& v = *g;
        // The starting corner is optional and defaults to 0, the top-left corner in EWMH.
        const std::uint32_t corner = v.size() >= 4 ? v[3] : 0;
        // An invalid layout leaves d.grid as default-constructed rather than rejecting the whole
        // result.
        if (v[0] <= 1 && v[1] <= 1024 && v[2] <= 1024 && corner <= 3)
            d.grid = DesktopGrid{
                v[0] == 1 ? DesktopGrid::Orientation::vertical : DesktopGrid::Orientation::horizontal,
                static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<DesktopGrid::Corner>(corner)};
    }
    cached_ = d;
}

std::optional<Desktops> X11Workspaces::desktops() {
    if (!connection_->ok()) return std::nullopt;
    connection_->drain();
    if (stale_) read();
    return cached_;
}

std::optional<std::uint32_t> X11Workspaces::windowDesktop(std::uint32_t windowId) {
    if (!connection_->ok()) return std::nullopt;
    const auto v = connection_->readCardinals(windowId, Atom::netWmDesktop, XCB_ATOM_CARDINAL, 1);
    if (!v) return std::nullopt;
    return (*v)[0];
}

} // namespace flurrin
