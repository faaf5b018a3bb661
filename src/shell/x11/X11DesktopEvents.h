#pragma once

#include "shell/DesktopEvents.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <xcb/xcb.h>

class QScreen;

namespace flurrin {

// Follows the X desktop through Qt's connection: screens from Qt, the current desktop and the work
// area from root property changes, our windows' mapping, and the compositing manager's selection.
class X11DesktopEvents final : public QObject, public DesktopEvents, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11DesktopEvents();
    ~X11DesktopEvents() override;

    void start(Handlers handlers) override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    void watchScreen(QScreen* screen);

    Handlers handlers_;
    xcb_connection_t* conn_ = nullptr;
    xcb_atom_t currentDesktop_ = 0;
    xcb_atom_t workArea_ = 0;
    xcb_atom_t cmSelection_ = 0;
    std::uint8_t xfixesEvent_ = 0;
    bool started_ = false;
};

} // namespace flurrin
