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

// A window drawn into on Qt's connection: its depth, whose pixels take 32 bits in the server's images as
// a premultiplied ARGB picture's do (24 or 32), and a graphics context that raises no exposures, freed
// with the target. Main thread only.
class X11DrawTarget {
public:
    // None off X11, for a window that does not exist, or one whose pixels do not take 32 bits.
    static std::unique_ptr<X11DrawTarget> open(std::uintptr_t window);
    ~X11DrawTarget();
    X11DrawTarget(const X11DrawTarget&) = delete;
    X11DrawTarget& operator=(const X11DrawTarget&) = delete;

    // False once Qt's connection is gone (the application has ended): the server has let go of
    // everything, and nothing may be sent.
    bool live() const { return xcb::qtConnection() == c; }

    xcb_connection_t* const c;
    const xcb_window_t window;
    const std::uint8_t depth;
    const xcb_gcontext_t gc;

private:
    X11DrawTarget(xcb_connection_t* connection, xcb_window_t w, std::uint8_t d);
};

} // namespace flurrin
