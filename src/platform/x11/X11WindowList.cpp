/*
 * Keeps EWMH client windows in a cache that X events invalidate. The constructor registers onEvent
 * with the shared connection, which sets per-window stale bits in entries_ or flags the stacking
 * list as stale. windows() then re-reads the list only when flagged, prunes and adds entries to
 * match it, and batches every stale property request through request() before collecting all
 * replies with read(). Its result lists the topmost window first, followed by the caller's extra
 * windows. clientIds() and activeWindow() are not cached and make a request on every call.
 */
#include "platform/x11/X11WindowList.h"

#include "foundation/Log.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <optional>

namespace flurrin {
namespace {

// The buffer fits "0x" plus eight hex digits and the terminator with room to spare.
std::string hex(xcb_window_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", id);
    return buf;
}

} // namespace

X11WindowList::X11WindowList(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)) {
    // The lambda holds a raw this, so the destructor must remove the handler before the object
    // goes away.
    handler_ = connection_->addHandler([this](const xcb_generic_event_t& e) { onEvent(e); });
}

X11WindowList::~X11WindowList() {
    connection_->removeHandler(handler_);
}

// ORs the bits into every tracked entry. It is used when a window manager frame changes and the
// affected client cannot be identified.
void X11WindowList::markAll(std::uint32_t bits) {
    for (auto& [id, entry] : entries_)
        entry.stale |= bits;
}

// Maps a changed property to the stale bit that re-reads it. Both strut atoms map to one bit
// because request() fetches both together. Untracked properties give 0, which leaves the entry
// unchanged.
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
    // The mask clears the high bit that marks events sent by other clients, so those are handled
    // like the server's own.
    switch (event.response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window == root) {
            // On the root, only the stacking list matters here; other root properties are left to
            // other sources.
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
        // A new parent changes what the position is relative to and may change the map state, so
        // both are re-read.
        if (const auto it = entries_.find(e.window); it != entries_.end())
            it->second.stale |= geometry | attributes;
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        // Only a tracked window triggers a re-read of the list, so destroying unrelated windows
        // costs nothing.
        if (entries_.erase(e.window) > 0) listStale_ = true;
        break;
    }
    default:
        break;
    }
}

bool X11WindowList::readList() {
    xcb::PropertyRequest reply =
        xcb::getProperty(connection_->get(), connection_->root(),
                         connection_->atom(Atom::netClientListStacking), XCB_ATOM_WINDOW, 65536);
    // One round trip: the request is sent and its reply awaited right here.
    connection_->countRoundTrip();
    const auto ids = X11Connection::cardinals(reply.get(), XCB_ATOM_WINDOW, 0);
    // Cleared even on failure. A missing list is then not asked for again until the stacking
    // property changes, and each poll meanwhile returns none without any request.
    listStale_ = false;
    if (!ids) {
        listMissing_ = true;
        // Logs once per object, however many polls find the list missing.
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
    // A known window keeps its cached data and stale bits. Only its extra flag is updated, so a
    // listed window can stop being counted as an extra.
    if (const auto it = entries_.find(id); it != entries_.end()) {
        it->second.extra = extra;
        return;
    }
    // A new entry starts with every stale bit set, so the next fetch reads all of its properties.
    Entry entry;
    entry.info.id = id;
    entry.extra = extra;
    entries_.emplace(id, entry);
    // Listen before reading, so that a change between our read and our listening is never lost.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_->get(), id, XCB_CW_EVENT_MASK, &mask);
}

// Unknown atoms are skipped. An empty list gives none, and a list with only unknown types gives
// other.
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

// The requests of one window's stale properties, sent together and read together.
struct X11WindowList::Pending {
    // Points into entries_. It stays valid because nothing is erased until all replies have been
    // read, and unordered_map keeps element addresses stable.
    Entry* entry;
    std::uint32_t bits;
    std::optional<xcb::Request<xcb_get_geometry_reply>> geometry;
    std::optional<xcb::Request<xcb_translate_coordinates_reply>> position;
    std::optional<xcb::Request<xcb_get_window_attributes_reply>> attributes;
    std::optional<xcb::PropertyRequest> extents, pid, wmClass, opacity, desktop, state, type, strut,
        strutPartial;
};

void X11WindowList::fetchStale() {
    std::vector<Pending> pending;
    for (auto& [id, entry] : entries_) {
        // The bits are cleared as soon as requests go out. An event that arrives during the read
        // marks the entry stale again for the next poll.
        if (entry.stale == 0) continue;
        pending.push_back(request(id, entry));
        entry.stale = 0;
    }
    if (pending.empty()) return;
    // A single flush sends every batched request, so the whole batch costs one counted round trip
    // rather than one per window.
    xcb_flush(connection_->get());
    connection_->countRoundTrip();

    std::vector<xcb_window_t> gone;
    for (Pending& p : pending)
        if (!read(p)) gone.push_back(p.entry->info.id);
    // A window that vanished between two requests leaves no stale entry; the list is read again.
    for (xcb_window_t id : gone) {
        // Erased only after the loop, so the Pending entry pointers stay valid while being read.
        entries_.erase(id);
        listStale_ = true;
    }
}

X11WindowList::Pending X11WindowList::request(xcb_window_t id, Entry& entry) const {
    xcb_connection_t* c = connection_->get();
    const X11Connection& x = *connection_;
    const auto property = [&](Atom a, xcb_atom_t valueType, std::uint32_t length) {
        return xcb::getProperty(c, id, x.atom(a), valueType, length);
    };
    const std::uint32_t s = entry.stale;
    Pending p{&entry, s, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    // get_geometry gives the size and border width. Its position is relative to the parent, which
    // is often a frame, so the root position comes from translating the window's origin.
    if (s & geometry) {
        p.geometry.emplace(c, xcb_get_geometry(c, id));
        p.position.emplace(c, xcb_translate_coordinates(c, id, x.root(), 0, 0));
    }
    if (s & attributes) p.attributes.emplace(c, xcb_get_window_attributes(c, id));
    if (s & extents) p.extents.emplace(property(Atom::netFrameExtents, XCB_ATOM_CARDINAL, 4));
    if (s & pid) p.pid.emplace(property(Atom::netWmPid, XCB_ATOM_CARDINAL, 1));
    if (s & wmClass) p.wmClass.emplace(xcb::getProperty(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256));
    if (s & opacity) p.opacity.emplace(property(Atom::netWmWindowOpacity, XCB_ATOM_CARDINAL, 1));
    if (s & desktop) p.desktop.emplace(property(Atom::netWmDesktop, XCB_ATOM_CARDINAL, 1));
    if (s & state) p.state.emplace(property(Atom::netWmState, XCB_ATOM_ATOM, 64));
    if (s & type) p.type.emplace(property(Atom::netWmWindowType, XCB_ATOM_ATOM, 64));
    // Both forms are fetched together; strutOf prefers the partial form.
    if (s & strut) {
        p.strut.emplace(property(Atom::netWmStrut, XCB_ATOM_CARDINAL, 4));
        p.strutPartial.emplace(property(Atom::netWmStrutPartial, XCB_ATOM_CARDINAL, 12));
    }
    return p;
}

bool X11WindowList::read(Pending& p) {
    Entry& e = *p.entry;
    ClientWindow& info = e.info;
    const X11Connection& x = *connection_;
    const std::string name = hex(info.id);
    bool vanished = false;
    // A property read failing with an error means the window went away meanwhile.
    const auto property = [&](std::optional<xcb::PropertyRequest>& r) -> const xcb_get_property_reply_t* {
        // The reply is still taken; a failed read counts as absent below.
        if (r->failed()) vanished = true;
        return r->get();
    };
    const auto numbers = [&](std::optional<xcb::PropertyRequest>& r, xcb_atom_t valueType,
                             std::size_t count) {
        return X11Connection::cardinals(property(r), valueType, count);
    };
    if (p.geometry) {
        if (*p.geometry && *p.position) {
            // The translated origin is inside the border, so the outer rectangle steps back by it.
            // For example, origin (100,50), border 2 and size 800x600 give QRect(98,48,804,604).
            const int border = (*p.geometry)->border_width;
            e.client = QRect((*p.position)->dst_x - border, (*p.position)->dst_y - border,
                             (*p.geometry)->width + 2 * border, (*p.geometry)->height + 2 * border);
        } else {
            vanished = true;
        }
    }
    if (p.attributes) {
        if (*p.attributes)
            info.mapped = (*p.attributes)->map_state == XCB_MAP_STATE_VIEWABLE;
        else
            vanished = true;
    }
    if (p.extents) {
        const auto v = numbers(p.extents, XCB_ATOM_CARDINAL, 4);
        const auto side = [&](std::size_t i) {
            // Each side is capped at 4096, and a missing or short property gives 0 on all sides.
            return v ? static_cast<int>(std::min<std::uint32_t>((*v)[i], 4096)) : 0;
        };
        e.left = side(0);
        e.right = side(1);
        e.top = side(2);
        e.bottom = side(3);
    }
    if (p.pid) {
        const auto v = numbers(p.pid, XCB_ATOM_CARDINAL, 1);
        // Values above the int32 range become 0, as does a missing property.
        info.pid = v && (*v)[0] <= 0x7fffffff ? static_cast<std::int32_t>((*v)[0]) : 0;
        if (!v) dlog([&] { return "window " + name + " has no _NET_WM_PID"; });
    }
    if (p.wmClass) {
        info.wmClass = classOf(property(p.wmClass));
        if (info.wmClass.isEmpty()) dlog([&] { return "window " + name + " has no WM_CLASS"; });
    }
    if (p.opacity) {
        const auto v = numbers(p.opacity, XCB_ATOM_CARDINAL, 1);
        // The full range 0xffffffff maps to 1.0 (opaque) and 0x7fffffff to about 0.5. Without the
        // property, no opacity is set.
        info.alpha = v ? std::optional<double>((*v)[0] / 4294967295.0) : std::nullopt;
    }
    if (p.desktop) {
        const auto v = numbers(p.desktop, XCB_ATOM_CARDINAL, 1);
        info.desktop = v ? std::optional<std::uint32_t>((*v)[0]) : std::nullopt;
        if (!v) dlog([&] { return "window " + name + " has no _NET_WM_DESKTOP"; });
    }
    if (p.state) {
        // A missing state reads as an empty list, so the window counts as neither hidden nor full
        // screen.
        const auto v = numbers(p.state, XCB_ATOM_ATOM, 0).value_or(std::vector<std::uint32_t>{});
        info.hidden = std::ranges::find(v, x.atom(Atom::netWmStateHidden)) != v.end();
        info.fullScreen = std::ranges::find(v, x.atom(Atom::netWmStateFullscreen)) != v.end();
    }
    if (p.type) info.type = typeOf(numbers(p.type, XCB_ATOM_ATOM, 0).value_or(std::vector<std::uint32_t>{}));
    if (p.strut) info.strut = strutOf(property(p.strut), property(p.strutPartial));
    // Recomputed on every read from the cached client rectangle and extents. For example, client
    // (98,48,804,604) with extents left 4, right 4, top 30 and bottom 4 gives (94,18,812,638).
    info.frame = QRect(e.client.x() - e.left, e.client.y() - e.top, e.client.width() + e.left + e.right,
                       e.client.height() + e.top + e.bottom);
    return !vanished;
}

QString X11WindowList::classOf(const xcb_get_property_reply_t* r) {
    // A non-string or wrongly formatted value yields an empty class, which read() logs as missing.
    if (!r || r->format != 8 || r->type != XCB_ATOM_STRING) return {};
    // "instance\0class\0"; a value without the class part is malformed.
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(r));
    const auto length = static_cast<std::size_t>(std::max(xcb_get_property_value_length(r), 0));
    const std::string_view all(bytes, length);
    const auto cut = all.find('\0');
    if (cut == std::string_view::npos) return {};
    std::string_view cls = all.substr(cut + 1);
    // For "xterm\0XTerm\0", cut is 5 and the class is "XTerm". A missing final terminator still
    // yields "XTerm", because find returns npos and substr keeps the rest.
    cls = cls.substr(0, cls.find('\0'));
    return QString::fromUtf8(cls.data(), static_cast<qsizetype>(cls.size()));
}

Strut X11WindowList::strutOf(const xcb_get_property_reply_t* plain,
                             const xcb_get_property_reply_t* partial) const {
    const int w = connection_->screen().width_in_pixels, h = connection_->screen().height_in_pixels;
    const auto clampTo = [](std::uint32_t v, int limit) {
        return static_cast<int>(std::min<std::uint32_t>(v, static_cast<std::uint32_t>(limit)));
    };
    // The twelve values follow the EWMH order: widths of left, right, top and bottom, then the y
    // spans of left and right, then the x spans of top and bottom. Each is clamped to the screen
    // dimension it measures along.
    if (const auto v = X11Connection::cardinals(partial, XCB_ATOM_CARDINAL, 12)) {
        const auto& a = *v;
        return Strut{clampTo(a[0], w), clampTo(a[1], w), clampTo(a[2], h),  clampTo(a[3], h),
                     clampTo(a[4], h), clampTo(a[5], h), clampTo(a[6], h),  clampTo(a[7], h),
                     clampTo(a[8], w), clampTo(a[9], w), clampTo(a[10], w), clampTo(a[11], w)};
    }
    // The old form reserves whole edges.
    if (const auto v = X11Connection::cardinals(plain, XCB_ATOM_CARDINAL, 4)) {
        const auto& a = *v;
        return Strut{clampTo(a[0], w),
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
    // Neither form is present, so the strut is default-constructed.
    return {};
}

std::optional<std::vector<ClientWindow>> X11WindowList::windows(std::span<const std::uint32_t> extraIds) {
    if (!connection_->ok()) return std::nullopt;
    connection_->drain();
    // A failed re-read returns none here; an earlier failure with no new change returns none on
    // the next line without a request.
    if (listStale_ && !readList()) return std::nullopt;
    if (listMissing_) return std::nullopt;

    std::vector<xcb_window_t> extras;
    // Extras already in the manager's list are treated as listed, not as extras.
    for (std::uint32_t id : extraIds)
        if (std::ranges::find(stacking_, id) == stacking_.end()) extras.push_back(id);
    // Forget windows no longer listed; our own unlisted windows stay until destroyed (callers that do
    // not ask for them must not make them be read again).
    std::erase_if(entries_, [&](const auto& kv) {
        // Pruning runs before tracking, so a window that leaves the list stops receiving property
        // reads.
        return !kv.second.extra && std::ranges::find(stacking_, kv.first) == stacking_.end();
    });
    for (xcb_window_t id : stacking_)
        track(id, false);
    for (xcb_window_t id : extras)
        track(id, true);
    fetchStale();

    std::vector<ClientWindow> out;
    out.reserve(stacking_.size() + extras.size());
    // stacking_ runs bottom to top, so walking it backwards puts the topmost window first.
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
    // None here means no window has focus, which is reported the same as an unreadable property.
    if (!ids || ids->front() == XCB_WINDOW_NONE) return std::nullopt;
    return ids->front();
}

} // namespace flurrin
