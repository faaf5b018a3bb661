#include "shell/x11/X11DesktopEvents.h"

#include "platform/x11/Xcb.h"

#include <QGuiApplication>
#include <QScreen>
#include <xcb/xfixes.h>

namespace flurrin {

X11DesktopEvents::X11DesktopEvents() = default;

X11DesktopEvents::~X11DesktopEvents() {
    if (started_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
}

void X11DesktopEvents::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this] { handlers_.screensChanged(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { handlers_.screensChanged(); });
}

void X11DesktopEvents::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    started_ = true;
    for (QScreen* s : QGuiApplication::screens())
        watchScreen(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watchScreen(s);
        handlers_.screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { handlers_.screensChanged(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { handlers_.screensChanged(); });

    conn_ = xcb::qtConnection();
    if (!conn_) return;
    const xcb_window_t root = xcb::root();
    currentDesktop_ = xcb::atom(conn_, "_NET_CURRENT_DESKTOP");
    workArea_ = xcb::atom(conn_, "_NET_WORKAREA");
    const QByteArray cm = "_NET_WM_CM_S" + QByteArray::number(xcb::screenNumber());
    cmSelection_ = xcb::atom(conn_, cm.constData());

    // Add property changes to whatever Qt already selected on the root.
    xcb::Request<xcb_get_window_attributes_reply> attrs(conn_, xcb_get_window_attributes(conn_, root));
    const std::uint32_t mask = (attrs ? attrs->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(conn_, root, XCB_CW_EVENT_MASK, &mask);

    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_xfixes_id);
        ext && ext->present) {
        xfixesEvent_ = ext->first_event;
        xcb_xfixes_select_selection_input(conn_, root, cmSelection_,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    xcb_flush(conn_);
    qGuiApp->installNativeEventFilter(this);
}

bool X11DesktopEvents::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t kind = event->response_type & 0x7f;
    if (kind == XCB_PROPERTY_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (e->atom == currentDesktop_)
            handlers_.spaceChanged();
        else if (e->atom == workArea_)
            handlers_.screensChanged();
    } else if (kind == XCB_MAP_NOTIFY) {
        handlers_.occlusionChanged(reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
    } else if (kind == XCB_UNMAP_NOTIFY) {
        handlers_.occlusionChanged(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window);
    } else if (xfixesEvent_ && kind == xfixesEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* e = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        if (e->selection == cmSelection_) handlers_.compositorChanged();
    }
    // Qt handles every event as well.
    return false;
}

} // namespace flurrin
