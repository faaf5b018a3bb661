/*
 * Wraps a window on Qt's own XCB connection as a saver surface, either adopting another client's
 * window or creating and mapping a new one. Both paths select structure and exposure events on the
 * window, and start installs the object as an application-wide native event filter so
 * nativeEventFilter sees them, tracks size_ and calls handlers_.changed or handlers_.gone. gone_
 * records that the window was destroyed; after that, events are ignored and the destructor sends
 * nothing. refreshRate asks RandR for the mode of the CRTC under the window's centre.
 */
#include "platform/x11/X11SaverWindow.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <xcb/randr.h>

namespace flurrin {
namespace {

// Resizes and destruction arrive as structure notify events, repaints as exposures;
// nativeEventFilter handles these plus client messages.
constexpr std::uint32_t watched = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;

// Interns without only_if_exists, so the atom is created when needed; none when the reply fails.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const auto reply = xcb::reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Hertz from dot clock over pixels per frame: 148500000 over 2200x1125 gives 60. Double scan draws
// each line twice, interlace half the lines per field; a zero total gives 0.
double refreshOf(const xcb_randr_mode_info_t& mode) {
    double lines = mode.vtotal;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) lines *= 2;
    if (mode.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) lines /= 2;
    const double dots = static_cast<double>(mode.htotal) * lines;
    return dots > 0 ? mode.dot_clock / dots : 0;
}

// The first screen's root, the same screen create builds its window on.
xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

} // namespace

std::unique_ptr<X11SaverWindow> X11SaverWindow::adopt(std::uintptr_t window, QString* problem) {
    xcb_connection_t* c = xcb::qtConnection();
    const auto id = static_cast<xcb_window_t>(window);
    // id != window rejects values wider than a window id: 0x100000001 would truncate to 1.
    if (!c || id == 0 || id != window) {
        *problem = QStringLiteral("no X11 window to draw into");
        return nullptr;
    }
    // Watching first, then asking its size: a window destroyed in between is reported, not missed.
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, id, XCB_CW_EVENT_MASK, &watched))) {
        // The error is allocated by xcb and must be freed here.
        std::free(error);
        *problem = QStringLiteral("window 0x%1 does not exist").arg(id, 0, 16);
        return nullptr;
    }
    // Geometry gives the starting size; later sizes come from configure notifies.
    const auto geometry = xcb::reply(xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    if (!geometry) {
        *problem = QStringLiteral("window 0x%1 does not exist").arg(id, 0, 16);
        return nullptr;
    }
    return std::unique_ptr<X11SaverWindow>(
        new X11SaverWindow(c, id, QSize(geometry->width, geometry->height), false));
}

std::unique_ptr<X11SaverWindow> X11SaverWindow::create(QSize size, const QString& title, QString* problem) {
    xcb_connection_t* c = xcb::qtConnection();
    if (!c || size.isEmpty()) {
        *problem = QStringLiteral("no X11 display");
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t id = xcb_generate_id(c);
    // Values follow the mask's bit order: BACK_PIXEL before EVENT_MASK.
    const std::uint32_t values[] = {screen->black_pixel, watched};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id, screen->root, 0, 0,
                      static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const QByteArray name = title.toUtf8();
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(name.size()), name.constData());
    // Built before the protocol setup so deleteWindow_ can be stored on the object.
    std::unique_ptr<X11SaverWindow> window(new X11SaverWindow(c, id, size, true));
    const xcb_atom_t protocols = internAtom(c, "WM_PROTOCOLS");
    window->deleteWindow_ = internAtom(c, "WM_DELETE_WINDOW");
    // WM_PROTOCOLS lists WM_DELETE_WINDOW only when both atoms are known, so the window manager
    // sends a close request instead of ending the client.
    if (protocols != XCB_ATOM_NONE && window->deleteWindow_ != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, protocols, XCB_ATOM_ATOM, 32, 1,
                            &window->deleteWindow_);
    xcb_map_window(c, id);
    // Flushed so the window appears without waiting for Qt's next flush.
    xcb_flush(c);
    return window;
}

X11SaverWindow::X11SaverWindow(xcb_connection_t* c, xcb_window_t window, QSize size, bool own)
    : c_(c)
    , window_(window)
    , size_(size)
    , own_(own) {}

X11SaverWindow::~X11SaverWindow() {
    if (filtering_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
    // Without Qt's connection the server has let go of everything already.
    if (xcb::qtConnection() != c_ || gone_) return;
    if (own_) {
        xcb_destroy_window(c_, window_);
    } else {
        // An adopted window stays alive; clearing its event mask stops its events reaching Qt's
        // connection.
        const std::uint32_t none = XCB_EVENT_MASK_NO_EVENT;
        xcb_change_window_attributes(c_, window_, XCB_CW_EVENT_MASK, &none);
    }
    xcb_flush(c_);
}

void X11SaverWindow::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    if (!filtering_) {
        // Installed once even if start runs again; only handlers_ is replaced.
        qGuiApp->installNativeEventFilter(this);
        filtering_ = true;
    }
}

double X11SaverWindow::devicePixelRatio() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The primary screen's ratio; 1 when Qt has no screen.
    return screen ? screen->devicePixelRatio() : 1;
}

double X11SaverWindow::refreshRate() const {
    const xcb_window_t root = rootOf(c_);
    // The window's centre in root coordinates picks the monitor: the CRTC whose rectangle contains
    // it supplies the mode.
    const auto at = xcb::reply(xcb_translate_coordinates_reply(
        c_,
        xcb_translate_coordinates(c_, window_, root, static_cast<std::int16_t>(size_.width() / 2),
                                  static_cast<std::int16_t>(size_.height() / 2)),
        nullptr));
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c_, &xcb_randr_id);
    // 0 means unknown: no translation, no RandR, or no active CRTC containing the point.
    if (!at || !randr || !randr->present) return 0;
    const auto resources = xcb::reply(xcb_randr_get_screen_resources_current_reply(
        c_, xcb_randr_get_screen_resources_current(c_, root), nullptr));
    if (!resources) return 0;
    const xcb_randr_crtc_t* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources.get());
    const int modeCount = xcb_randr_get_screen_resources_current_modes_length(resources.get());
    for (int i = 0; i < xcb_randr_get_screen_resources_current_crtcs_length(resources.get()); ++i) {
        const auto crtc = xcb::reply(xcb_randr_get_crtc_info_reply(
            c_, xcb_randr_get_crtc_info(c_, crtcs[i], resources->config_timestamp), nullptr));
        // Disabled CRTCs have mode None; the test is half-open, so a point on a shared edge
        // belongs to the right or lower CRTC.
        if (!crtc || crtc->mode == XCB_NONE || at->dst_x < crtc->x || at->dst_y < crtc->y ||
            at->dst_x >= crtc->x + crtc->width || at->dst_y >= crtc->y + crtc->height)
            continue;
        for (int m = 0; m < modeCount; ++m)
            if (modes[m].id == crtc->mode) return refreshOf(modes[m]);
    }
    return 0;
}

bool X11SaverWindow::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || gone_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client; masking it handles them alike.
    switch (event->response_type & 0x7f) {
    case XCB_CONFIGURE_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        // Moves without a size change do nothing; every case but the close request returns false
        // so Qt still handles the event.
        if (e->window != window_ || (e->width == size_.width() && e->height == size_.height())) return false;
        size_ = QSize(e->width, e->height);
        if (handlers_.changed) handlers_.changed();
        return false;
    }
    case XCB_EXPOSE: {
        const auto* e = reinterpret_cast<const xcb_expose_event_t*>(event);
        // The last of a series: one repaint for all of them.
        if (e->window == window_ && e->count == 0 && handlers_.changed) handlers_.changed();
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* e = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (e->window != window_) return false;
        // Set before the handler runs, so the destructor skips requests on the destroyed id even
        // if the handler deletes this object.
        gone_ = true;
        if (handlers_.gone) handlers_.gone();
        return false;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* e = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Only WM_DELETE_WINDOW for this window; adopt never sets deleteWindow_, so adopted
        // windows never match.
        if (e->window != window_ || e->format != 32 || deleteWindow_ == XCB_ATOM_NONE ||
            e->data.data32[0] != deleteWindow_)
            return false;
        if (handlers_.gone) handlers_.gone();
        // Returning true consumes the close request so Qt does not handle it too.
        return true;
    }
    default:
        return false;
    }
}

} // namespace flurrin
