#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace flurrin::xcb {

// The connection Qt's xcb platform uses; null on any other platform (offscreen tests).
xcb_connection_t* connection();
xcb_window_t root();
// The screen number the root belongs to.
int screenNumber();

xcb_atom_t atom(xcb_connection_t* c, const char* name);
// Replaces a 32-bit property (CARDINAL or ATOM list).
void setCardinals(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                  const std::vector<std::uint32_t>& values);
// The window takes pointer input everywhere (true) or nowhere, so clicks reach the windows below.
void setInputShape(xcb_connection_t* c, xcb_window_t w, bool full);
// Someone owns _NET_WM_CM_S<screen>: a compositing manager runs.
bool compositorRunning(xcb_connection_t* c, int screen);

template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> Reply<T> reply(T* p) {
    return Reply<T>(p, &std::free);
}

} // namespace flurrin::xcb
