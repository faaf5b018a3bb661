#pragma once

#include "platform/x11/Xcb.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>
#include <xcb/xcb.h>

namespace flurrin {

// The atoms the desktop sources read.
enum class Atom {
    netClientList,
    netClientListStacking,
    netActiveWindow,
    netCurrentDesktop,
    netNumberOfDesktops,
    netDesktopLayout,
    netWorkarea,
    netSupportingWmCheck,
    netFrameExtents,
    netWmPid,
    netWmDesktop,
    netWmState,
    netWmStateHidden,
    netWmStateFullscreen,
    netWmWindowType,
    netWmWindowTypeNormal,
    netWmWindowTypeDialog,
    netWmWindowTypeUtility,
    netWmWindowTypeDock,
    netWmWindowTypeDesktop,
    netWmWindowOpacity,
    netWmStrut,
    netWmStrutPartial,
    count
};

// One private xcb connection shared by the X11 desktop sources. It owns the event queue: every source
// calls drain() before answering, and each registered handler sees every event. Main thread only.
class X11Connection {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    // None when the server cannot be reached.
    static std::shared_ptr<X11Connection> open(const char* display);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return conn_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_atom_t atom(Atom a) const { return atoms_[static_cast<std::size_t>(a)]; }
    // False once the connection broke; every source then answers "none".
    bool ok() const { return xcb_connection_has_error(conn_) == 0; }
    // The first event code of RandR, 0 without the extension.
    std::uint8_t randrEventBase() const { return randrBase_; }

    int addHandler(Handler h);
    void removeHandler(int id);
    // Hands every queued event to the handlers; never blocks.
    void drain();

    // Counts one blocking wait for the server (a batch of pipelined requests counts once).
    void countRoundTrip() { ++roundTrips_; }
    std::uint64_t roundTrips() const { return roundTrips_; }

    // Reads a 32-bit property value list of `type`; none when missing or malformed.
    static std::optional<std::vector<std::uint32_t>> cardinals(const xcb_get_property_reply_t* r,
                                                               xcb_atom_t type, std::size_t minCount);
    // One blocking property read (for rare queries).
    std::optional<std::vector<std::uint32_t>> readCardinals(xcb_window_t w, Atom property, xcb_atom_t type,
                                                            std::size_t minCount);

private:
    X11Connection() = default;

    xcb_connection_t* conn_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = 0;
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::count)> atoms_{};
    std::uint8_t randrBase_ = 0;
    std::vector<std::pair<int, Handler>> handlers_;
    int nextHandler_ = 1;
    std::uint64_t roundTrips_ = 0;
};

} // namespace flurrin
