#pragma once

#include "platform/ScreenSaverSource.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <xcb/xcb.h>

class QProcess;

namespace flurrin {

// The screen saver as the X server and the session report it: MIT-SCREEN-SAVER notify events on Qt's
// connection, the session bus's org.freedesktop.ScreenSaver ActiveChanged signal, and the lines of
// `xscreensaver-command -watch` while xscreensaver runs. Idle time from the XScreenSaver extension.
class X11ScreenSaver final : public QObject, public ScreenSaverSource, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    X11ScreenSaver();
    ~X11ScreenSaver() override;

    void start(Handlers handlers) override;
    std::optional<double> idleSeconds() override;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private Q_SLOTS:
    void activeChanged(bool active);

private:
    void watchXScreenSaver();
    void report(bool active);

    Handlers handlers_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    std::uint8_t saverEvent_ = 0;
    bool filtering_ = false;
    QProcess* watch_ = nullptr;
};

} // namespace flurrin
