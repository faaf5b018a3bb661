#pragma once

#include "platform/WindowListSource.h"
#include "platform/x11/X11Connection.h"

#include <QRect>
#include <memory>
#include <unordered_map>

namespace flurrin {

// The managed windows from EWMH, kept in a cache that the server's events mark stale: a poll while
// nothing changed makes no request at all; otherwise it re-reads the client list (one round trip) and
// sends every stale property request of every window at once before collecting the answers (one more).
class X11WindowList final : public WindowListSource {
public:
    explicit X11WindowList(std::shared_ptr<X11Connection> connection);
    ~X11WindowList() override;
    X11WindowList(const X11WindowList&) = delete;
    X11WindowList& operator=(const X11WindowList&) = delete;

    std::optional<std::vector<ClientWindow>> windows(std::span<const std::uint32_t> extraIds) override;
    std::optional<std::vector<std::uint32_t>> clientIds() override;
    std::optional<std::uint32_t> activeWindow() override;
    std::uint64_t roundTrips() const override { return connection_->roundTrips(); }

private:
    enum Stale : std::uint32_t {
        geometry = 1 << 0,
        extents = 1 << 1,
        pid = 1 << 2,
        wmClass = 1 << 3,
        opacity = 1 << 4,
        desktop = 1 << 5,
        state = 1 << 6,
        type = 1 << 7,
        strut = 1 << 8,
        attributes = 1 << 9,
        everything = (1 << 10) - 1,
    };
    struct Entry {
        ClientWindow info;
        QRect client;                                 // the client area on the root window
        int left = 0, right = 0, top = 0, bottom = 0; // frame extents
        std::uint32_t stale = everything;
        bool extra = false; // one of our own windows outside the manager's list
    };

    void onEvent(const xcb_generic_event_t& event);
    void markAll(std::uint32_t bits);
    bool readList();
    void track(xcb_window_t id, bool extra);
    // Reads every stale property of every window: all requests go out before the first reply is read.
    void fetchStale();
    struct Pending;
    Pending request(xcb_window_t id, Entry& entry) const;
    // Takes the replies into the entry; false when the window went away meanwhile.
    bool read(Pending& p);
    static QString classOf(const xcb_get_property_reply_t* r);
    Strut strutOf(const xcb_get_property_reply_t* plain, const xcb_get_property_reply_t* partial) const;
    std::uint32_t staleBitFor(xcb_atom_t property) const;
    WindowType typeOf(const std::vector<std::uint32_t>& atoms) const;

    std::shared_ptr<X11Connection> connection_;
    int handler_ = 0;
    bool listStale_ = true;
    bool listMissing_ = false;
    bool reportedMissingList_ = false;
    std::vector<xcb_window_t> stacking_; // bottom to top, as the window manager publishes it
    std::unordered_map<xcb_window_t, Entry> entries_;
};

} // namespace flurrin
