#include "shell/x11/X11OverlayFactory.h"

#include "platform/x11/Xcb.h"
#include "shell/x11/SnowOverlay.h"

namespace flurrin {

std::shared_ptr<Overlay> X11OverlayFactory::make(const Screen& screen, qint64 layer) {
    return std::make_shared<SnowOverlay>(screen, layerMode(layer), sceneServices_());
}

bool X11OverlayFactory::canShowOverlays() const {
    xcb_connection_t* c = xcb::qtConnection();
    return c && xcb::compositorRunning(c, xcb::screenNumber());
}

} // namespace flurrin
