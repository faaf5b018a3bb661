#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

// The xcb helpers every X11 part of the program shares.
namespace flurrin::xcb {

// A reply of the X server, freed with free() as xcb requires.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* p) {
    return Reply<T>(p, &std::free);
}

// The reply type and cookie type of an xcb reply function (xcb_get_property_reply, ...).
template <auto replyFn> struct ReplyOf;
template <class R, class C, R* (*replyFn)(xcb_connection_t*, C, xcb_generic_error_t**)>
struct ReplyOf<replyFn> {
    using Type = R;
    using Cookie = C;
};

// One request and its reply, paired by this object: the request is sent by whoever makes it (the
// cookie of the matching xcb call), its reply is fetched the first time it is asked for, and one
// nobody asked for is discarded when the object goes, so no reply is ever left queued or read twice.
// Requests made one after another travel together: their replies come back in one round trip.
//     xcb::Request<xcb_get_geometry_reply> geometry(c, xcb_get_geometry(c, window));
//     if (geometry) use(geometry->width);
template <auto replyFn> class Request {
public:
    using Type = typename ReplyOf<replyFn>::Type;
    using Cookie = typename ReplyOf<replyFn>::Cookie;

    Request(xcb_connection_t* c, Cookie cookie)
        : c_(c)
        , cookie_(cookie) {}
    ~Request() {
        if (c_ && !fetched_) xcb_discard_reply(c_, cookie_.sequence);
    }
    Request(Request&& other) noexcept
        : c_(std::exchange(other.c_, nullptr))
        , cookie_(other.cookie_)
        , fetched_(other.fetched_)
        , failed_(other.failed_)
        , reply_(std::move(other.reply_)) {}
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    Request& operator=(Request&&) = delete;

    // The reply; null when the request failed (a window gone meanwhile, a broken connection).
    const Type* get() const {
        collect();
        return reply_.get();
    }
    const Type* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The server answered with an error.
    bool failed() const {
        collect();
        return failed_;
    }
    // Lets go of the request without a word to the connection: it is gone.
    void abandon() { c_ = nullptr; }

private:
    // Reading the reply once is no change of what the request is.
    void collect() const {
        if (fetched_ || !c_) return;
        fetched_ = true;
        xcb_generic_error_t* error = nullptr;
        reply_.reset(replyFn(c_, cookie_, &error));
        failed_ = error != nullptr;
        std::free(error);
    }

    xcb_connection_t* c_;
    Cookie cookie_;
    mutable bool fetched_ = false;
    mutable bool failed_ = false;
    mutable Reply<Type> reply_{nullptr, &std::free};
};

using PropertyRequest = Request<xcb_get_property_reply>;
// Reads up to `length` 32-bit units of `property` of window `w` (any type with XCB_GET_PROPERTY_TYPE_ANY).
inline PropertyRequest getProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                                   std::uint32_t length) {
    return {c, xcb_get_property(c, 0, w, property, type, 0, length)};
}

// Qt's own connection to the display, for requests about Qt's windows; null on any other platform
// (offscreen tests).
xcb_connection_t* qtConnection();
// The root window of Qt's screen, and that screen's number.
xcb_window_t root();
int screenNumber();

xcb_atom_t atom(xcb_connection_t* c, const char* name);
// Replaces a 32-bit property (CARDINAL or ATOM list).
void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values);
// The window takes pointer input everywhere (true) or nowhere, so clicks reach the windows below.
void setInputShape(xcb_connection_t* c, xcb_window_t w, bool full);
// Someone owns _NET_WM_CM_S<screen>: a compositing manager runs.
bool compositorRunning(xcb_connection_t* c, int screen);

} // namespace flurrin::xcb
