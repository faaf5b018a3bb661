#include "platform/x11/X11WindowList.h"

#include "foundation/Log.h"

#include <QString>
#include <algorithm>
#include <cstring>

namespace flurrin {
namespace {

std::string hex(xcb_window_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", id);
    return buf;
}

} // namespace

X11WindowList::X11WindowList(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    handler_ = connection_->addHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11WindowList::~X11WindowList() {
    connection_->removeHandler(handler_);
}

void X11WindowList::markAll(std::uint32_t bits) {
    for (auto& [id, entry] : entries_)
        entry.stale |= bits;
}

std::uint32_t X11WindowList::staleBitFor(xcb_atom_t p) const {
    const X11Connection& c = *connection_;
    if (p == c.atom(Atom::netFrameExtents)) return extents;
    if (p == c.atom(Atom::netWmPid)) return pid;
    if (p == XCB_ATOM_WM_CLASS) return wmClass;
    if (p == c.atom(Atom::netWmWindowOpacity)) return opacity;
    if (p == c.atom(Atom::netWmDesktop)) return desktop;
    if (p == c.atom(Atom::netWmState)) return state;
    if (p == c.atom(Atom::netWmWindowType)) return type;
    if (p == c.atom(Atom::netWmStrut) || p == c.atom(Atom::netWmStrutPartial)) return strut;
    return 0;
}

void X11WindowList::onEvent(const xcb_generic_event_t& event) {
    const xcb_window_t root = connection_->root();
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window == root) {
            if (e.atom == connection_->atom(Atom::netClientListStacking)) listStale_ = true;
        } else if (const auto it = entries_.find(e.window); it != entries_.end()) {
            it->second.stale |= staleBitFor(e.atom);
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
        // A child of the root (a window manager's frame) moved: its client moved with it. Which client
        // a frame holds is not tracked, so every position is re-read.
        if (e.event == root && e.window != root)
            markAll(geometry);
        else if (const auto it = entries_.find(e.window); it != entries_.end())
            it->second.stale |= geometry;
        break;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
        // Both events start with the same fields: type, sequence, event, window.
        const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
        if (e.event == root && e.window != root)
            markAll(attributes);
        else if (const auto it = entries_.find(e.window); it != entries_.end())
            it->second.stale |= attributes;
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
        if (const auto it = entries_.find(e.window); it != entries_.end())
            it->second.stale |= geometry | attributes;
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (entries_.erase(e.window) > 0) listStale_ = true;
        break;
    }
    default:
        break;
    }
}

bool X11WindowList::readList() {
    xcb_connection_t* c = connection_->get();
    const auto cookie = xcb_get_property(
        c, 0, connection_->root(), connection_->atom(Atom::netClientListStacking), XCB_ATOM_WINDOW, 0, 65536);
    auto reply = xreply(xcb_get_property_reply(c, cookie, nullptr));
    connection_->countRoundTrip();
    const auto ids = X11Connection::cardinals(reply.get(), XCB_ATOM_WINDOW, 0);
    listStale_ = false;
    if (!ids) {
        listMissing_ = true;
        if (!reportedMissingList_) {
            systemLog(QStringLiteral("desktop: the window manager publishes no _NET_CLIENT_LIST_STACKING; "
                                     "no windows are tracked"));
            reportedMissingList_ = true;
        }
        return false;
    }
    listMissing_ = false;
    stacking_.assign(ids->begin(), ids->end());
    return true;
}

void X11WindowList::track(xcb_window_t id, bool extra) {
    if (const auto it = entries_.find(id); it != entries_.end()) {
        it->second.extra = extra;
        return;
    }
    Entry entry;
    entry.info.id = id;
    entry.extra = extra;
    entries_.emplace(id, entry);
    // Listen before reading, so that a change between our read and our listening is never lost.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->get(), id, XCB_CW_EVENT_MASK, &mask);
}

WindowType X11WindowList::typeOf(const std::vector<std::uint32_t>& atoms) const {
    const X11Connection& c = *connection_;
    // The list is in order of preference: the first type we know decides.
    for (std::uint32_t a : atoms) {
        if (a == c.atom(Atom::netWmWindowTypeNormal)) return WindowType::normal;
        if (a == c.atom(Atom::netWmWindowTypeDialog)) return WindowType::dialog;
        if (a == c.atom(Atom::netWmWindowTypeUtility)) return WindowType::utility;
        if (a == c.atom(Atom::netWmWindowTypeDock)) return WindowType::dock;
        if (a == c.atom(Atom::netWmWindowTypeDesktop)) return WindowType::desktop;
    }
    return atoms.empty() ? WindowType::none : WindowType::other;
}

void X11WindowList::fetchStale() {
    xcb_connection_t* c = connection_->get();
    const X11Connection& x = *connection_;
    struct Pending {
        Entry* entry;
        std::uint32_t bits;
        xcb_get_geometry_cookie_t geometry{};
        xcb_translate_coordinates_cookie_t position{};
        xcb_get_window_attributes_cookie_t attributes{};
        xcb_get_property_cookie_t extents{}, pid{}, wmClass{}, opacity{}, desktop{}, state{}, type{}, strut{},
            strutPartial{};
    };
    std::vector<Pending> pending;
    auto property = [&](xcb_window_t w, Atom a, xcb_atom_t propType, std::uint32_t length) {
        return xcb_get_property(c, 0, w, x.atom(a), propType, 0, length);
    };
    for (auto& [id, entry] : entries_) {
        if (entry.stale == 0) continue;
        Pending p{&entry, entry.stale};
        const std::uint32_t s = entry.stale;
        if (s & geometry) {
            p.geometry = xcb_get_geometry(c, id);
            p.position = xcb_translate_coordinates(c, id, x.root(), 0, 0);
        }
        if (s & attributes) p.attributes = xcb_get_window_attributes(c, id);
        if (s & extents) p.extents = property(id, Atom::netFrameExtents, XCB_ATOM_CARDINAL, 4);
        if (s & pid) p.pid = property(id, Atom::netWmPid, XCB_ATOM_CARDINAL, 1);
        if (s & wmClass) p.wmClass = xcb_get_property(c, 0, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256);
        if (s & opacity) p.opacity = property(id, Atom::netWmWindowOpacity, XCB_ATOM_CARDINAL, 1);
        if (s & desktop) p.desktop = property(id, Atom::netWmDesktop, XCB_ATOM_CARDINAL, 1);
        if (s & state) p.state = property(id, Atom::netWmState, XCB_ATOM_ATOM, 64);
        if (s & type) p.type = property(id, Atom::netWmWindowType, XCB_ATOM_ATOM, 64);
        if (s & strut) {
            p.strut = property(id, Atom::netWmStrut, XCB_ATOM_CARDINAL, 4);
            p.strutPartial = property(id, Atom::netWmStrutPartial, XCB_ATOM_CARDINAL, 12);
        }
        entry.stale = 0;
        pending.push_back(p);
    }
    if (pending.empty()) return;
    xcb_flush(c);
    connection_->countRoundTrip();

    std::vector<xcb_window_t> gone;
    for (Pending& p : pending) {
        Entry& e = *p.entry;
        ClientWindow& info = e.info;
        const std::string name = hex(info.id);
        bool vanished = false;
        // Every reply is collected, even once the window is known to be gone, so none is left queued.
        auto prop = [&](xcb_get_property_cookie_t cookie) {
            xcb_generic_error_t* error = nullptr;
            auto r = xreply(xcb_get_property_reply(c, cookie, &error));
            if (error) {
                vanished = true;
                std::free(error);
            }
            return r;
        };
        if (p.bits & geometry) {
            xcb_generic_error_t* error = nullptr;
            auto g = xreply(xcb_get_geometry_reply(c, p.geometry, &error));
            std::free(error);
            auto t = xreply(xcb_translate_coordinates_reply(c, p.position, &error));
            std::free(error);
            if (g && t) {
                const int border = g->border_width;
                e.client = QRect(t->dst_x - border, t->dst_y - border, g->width + 2 * border,
                                 g->height + 2 * border);
            } else {
                vanished = true;
            }
        }
        if (p.bits & attributes) {
            auto a = xreply(xcb_get_window_attributes_reply(c, p.attributes, nullptr));
            if (a)
                info.mapped = a->map_state == XCB_MAP_STATE_VIEWABLE;
            else
                vanished = true;
        }
        if (p.bits & extents) {
            auto r = prop(p.extents);
            const auto v = X11Connection::cardinals(r.get(), XCB_ATOM_CARDINAL, 4);
            e.left = v ? static_cast<int>(std::min<std::uint32_t>((*v)[0], 4096)) : 0;
            e.right = v ? static_cast<int>(std::min<std::uint32_t>((*v)[1], 4096)) : 0;
            e.top = v ? static_cast<int>(std::min<std::uint32_t>((*v)[2], 4096)) : 0;
            e.bottom = v ? static_cast<int>(std::min<std::uint32_t>((*v)[3], 4096)) : 0;
        }
        if (p.bits & pid) {
            auto r = prop(p.pid);
            const auto v = X11Connection::cardinals(r.get(), XCB_ATOM_CARDINAL, 1);
            info.pid = v && (*v)[0] <= 0x7fffffff ? static_cast<std::int32_t>((*v)[0]) : 0;
            if (!v) dlog([&] { return "window " + name + " has no _NET_WM_PID"; });
        }
        if (p.bits & wmClass) {
            auto r = prop(p.wmClass);
            info.wmClass.clear();
            if (r && r->format == 8 && r->type == XCB_ATOM_STRING) {
                // "instance\0class\0"; a value without the class part is malformed.
                const auto* bytes = static_cast<const char*>(xcb_get_property_value(r.get()));
                const auto length =
                    static_cast<std::size_t>(std::max(xcb_get_property_value_length(r.get()), 0));
                const std::string_view all(bytes, length);
                const auto cut = all.find('\0');
                if (cut != std::string_view::npos) {
                    std::string_view cls = all.substr(cut + 1);
                    cls = cls.substr(0, cls.find('\0'));
                    info.wmClass = QString::fromUtf8(cls.data(), static_cast<qsizetype>(cls.size()));
                }
            }
            if (info.wmClass.isEmpty()) dlog([&] { return "window " + name + " has no WM_CLASS"; });
        }
        if (p.bits & opacity) {
            auto r = prop(p.opacity);
            const auto v = X11Connection::cardinals(r.get(), XCB_ATOM_CARDINAL, 1);
            info.alpha = v ? std::optional<double>((*v)[0] / 4294967295.0) : std::nullopt;
        }
        if (p.bits & desktop) {
            auto r = prop(p.desktop);
            const auto v = X11Connection::cardinals(r.get(), XCB_ATOM_CARDINAL, 1);
            info.desktop = v ? std::optional<std::uint32_t>((*v)[0]) : std::nullopt;
            if (!v) dlog([&] { return "window " + name + " has no _NET_WM_DESKTOP"; });
        }
        if (p.bits & state) {
            auto r = prop(p.state);
            const auto v =
                X11Connection::cardinals(r.get(), XCB_ATOM_ATOM, 0).value_or(std::vector<std::uint32_t>{});
            info.hidden = std::ranges::find(v, x.atom(Atom::netWmStateHidden)) != v.end();
            info.fullScreen = std::ranges::find(v, x.atom(Atom::netWmStateFullscreen)) != v.end();
        }
        if (p.bits & type) {
            auto r = prop(p.type);
            info.type = typeOf(
                X11Connection::cardinals(r.get(), XCB_ATOM_ATOM, 0).value_or(std::vector<std::uint32_t>{}));
        }
        if (p.bits & strut) {
            auto plain = prop(p.strut);
            auto partial = prop(p.strutPartial);
            Strut s;
            const int w = connection_->screen().width_in_pixels, h = connection_->screen().height_in_pixels;
            auto clampTo = [](std::uint32_t v, int limit) {
                return static_cast<int>(std::min<std::uint32_t>(v, static_cast<std::uint32_t>(limit)));
            };
            if (const auto v = X11Connection::cardinals(partial.get(), XCB_ATOM_CARDINAL, 12)) {
                const auto& a = *v;
                s = Strut{clampTo(a[0], w), clampTo(a[1], w), clampTo(a[2], h),  clampTo(a[3], h),
                          clampTo(a[4], h), clampTo(a[5], h), clampTo(a[6], h),  clampTo(a[7], h),
                          clampTo(a[8], w), clampTo(a[9], w), clampTo(a[10], w), clampTo(a[11], w)};
            } else if (const auto v4 = X11Connection::cardinals(plain.get(), XCB_ATOM_CARDINAL, 4)) {
                const auto& a = *v4;
                s = Strut{clampTo(a[0], w),
                          clampTo(a[1], w),
                          clampTo(a[2], h),
                          clampTo(a[3], h),
                          0,
                          h - 1,
                          0,
                          h - 1,
                          0,
                          w - 1,
                          0,
                          w - 1};
            }
            info.strut = s;
        }
        info.frame = QRect(e.client.x() - e.left, e.client.y() - e.top, e.client.width() + e.left + e.right,
                           e.client.height() + e.top + e.bottom);
        if (vanished) gone.push_back(info.id);
    }
    // A window that vanished between two requests leaves no stale entry; the list is read again.
    for (xcb_window_t id : gone) {
        entries_.erase(id);
        listStale_ = true;
    }
}

std::optional<std::vector<ClientWindow>> X11WindowList::windows(std::span<const std::uint32_t> extraIds) {
    if (!connection_->ok()) return std::nullopt;
    connection_->drain();
    if (listStale_ && !readList()) return std::nullopt;
    if (listMissing_) return std::nullopt;

    std::vector<xcb_window_t> extras;
    for (std::uint32_t id : extraIds)
        if (std::ranges::find(stacking_, id) == stacking_.end()) extras.push_back(id);
    // Forget windows no longer listed; our own unlisted windows stay until destroyed (callers that do
    // not ask for them must not make them be read again).
    std::erase_if(entries_, [&](const auto& kv) {
        return !kv.second.extra && std::ranges::find(stacking_, kv.first) == stacking_.end();
    });
    for (xcb_window_t id : stacking_)
        track(id, false);
    for (xcb_window_t id : extras)
        track(id, true);
    fetchStale();

    std::vector<ClientWindow> out;
    out.reserve(stacking_.size() + extras.size());
    for (auto it = stacking_.rbegin(); it != stacking_.rend(); ++it)
        if (const auto e = entries_.find(*it); e != entries_.end()) out.push_back(e->second.info);
    for (xcb_window_t id : extras)
        if (const auto e = entries_.find(id); e != entries_.end()) out.push_back(e->second.info);
    return out;
}

std::optional<std::vector<std::uint32_t>> X11WindowList::clientIds() {
    if (!connection_->ok()) return std::nullopt;
    return connection_->readCardinals(connection_->root(), Atom::netClientList, XCB_ATOM_WINDOW, 0);
}

std::optional<std::uint32_t> X11WindowList::activeWindow() {
    if (!connection_->ok()) return std::nullopt;
    const auto ids =
        connection_->readCardinals(connection_->root(), Atom::netActiveWindow, XCB_ATOM_WINDOW, 1);
    if (!ids || ids->front() == XCB_WINDOW_NONE) return std::nullopt;
    return ids->front();
}

} // namespace flurrin
