#include "platform/x11/X11Connection.h"

#include "foundation/Log.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/randr.h>

namespace flurrin {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(Atom::count)> atomNames = {
    "_NET_CLIENT_LIST",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_ACTIVE_WINDOW",
    "_NET_CURRENT_DESKTOP",
    "_NET_NUMBER_OF_DESKTOPS",
    "_NET_DESKTOP_LAYOUT",
    "_NET_WORKAREA",
    "_NET_SUPPORTING_WM_CHECK",
    "_NET_FRAME_EXTENTS",
    "_NET_WM_PID",
    "_NET_WM_DESKTOP",
    "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_OPACITY",
    "_NET_WM_STRUT",
    "_NET_WM_STRUT_PARTIAL",
};

} // namespace

std::shared_ptr<X11Connection> X11Connection::open(const char* display) {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display, &screenNumber);
    if (!conn || xcb_connection_has_error(conn)) {
        if (conn) xcb_disconnect(conn);
        systemLog(QStringLiteral("desktop: cannot connect to the X server"));
        return nullptr;
    }
    std::shared_ptr<X11Connection> c(new X11Connection);
    c->conn_ = conn;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem) return nullptr;
    c->screen_ = it.data;
    c->root_ = it.data->root;

    std::vector<xcb::Request<xcb_intern_atom_reply>> interned;
    for (const char* name : atomNames)
        interned.emplace_back(conn,
                              xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    for (std::size_t i = 0; i < atomNames.size(); ++i)
        c->atoms_[i] = interned[i] ? interned[i]->atom : xcb_atom_t{XCB_ATOM_NONE};
    c->countRoundTrip();

    // Root: property changes (client list, desktops, work area) and its children's moves and maps.
    const std::uint32_t mask =
        XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, c->root_, XCB_CW_EVENT_MASK, &mask);

    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(conn, &xcb_randr_id);
    if (randr && randr->present) {
        c->randrBase_ = randr->first_event;
        xcb_randr_select_input(conn, c->root_,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    xcb_flush(conn);
    return c;
}

X11Connection::~X11Connection() {
    if (conn_) xcb_disconnect(conn_);
}

int X11Connection::addHandler(Handler h) {
    handlers_.emplace_back(nextHandler_, std::move(h));
    return nextHandler_++;
}

void X11Connection::removeHandler(int id) {
    std::erase_if(handlers_, [id](const auto& p) { return p.first == id; });
}

void X11Connection::drain() {
    while (xcb_generic_event_t* raw = xcb_poll_for_event(conn_)) {
        auto event = xcb::reply(raw);
        // Errors of unchecked requests land here: a window gone between two requests is expected.
        if ((event->response_type & 0x7f) == 0) continue;
        for (const auto& [id, handler] : handlers_)
            handler(*event);
    }
}

std::optional<std::vector<std::uint32_t>> X11Connection::cardinals(const xcb_get_property_reply_t* r,
                                                                   xcb_atom_t type, std::size_t minCount) {
    if (!r || r->type != type || r->format != 32) return std::nullopt;
    const int length = xcb_get_property_value_length(r);
    if (length < 0 || length % 4 != 0) return std::nullopt;
    const auto n = static_cast<std::size_t>(length) / 4;
    if (n < minCount) return std::nullopt;
    std::vector<std::uint32_t> values(n);
    if (n > 0) std::memcpy(values.data(), xcb_get_property_value(r), n * 4);
    return values;
}

std::optional<std::vector<std::uint32_t>>
X11Connection::readCardinals(xcb_window_t w, Atom property, xcb_atom_t type, std::size_t minCount) {
    xcb::PropertyRequest reply = xcb::getProperty(conn_, w, atom(property), type, 1024);
    countRoundTrip();
    return cardinals(reply.get(), type, minCount);
}

} // namespace flurrin
