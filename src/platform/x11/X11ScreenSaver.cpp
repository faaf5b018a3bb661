/*
 * Turns three independent sources into started and stopped calls through report: MIT-SCREEN-SAVER
 * notify events on Qt's connection, the session bus's ActiveChanged signal on both paths, and
 * lines from an xscreensaver-command -watch child. start must run first: it fetches the
 * connection, root and extension event base, and saverEvent_ stays 0 when the extension is absent,
 * which turns off both the event filter and idleSeconds. Each source reports on its own, so
 * handlers may hear one change more than once.
 */
#include "platform/x11/X11ScreenSaver.h"

#include "foundation/Log.h"
#include "platform/x11/X11Connection.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <xcb/screensaver.h>

namespace flurrin {

namespace {

// The session's screen savers publish the interface under either path.
const char* const saverPaths[] = {"/org/freedesktop/ScreenSaver", "/ScreenSaver"};

} // namespace

X11ScreenSaver::X11ScreenSaver() = default;

X11ScreenSaver::~X11ScreenSaver() {
    if (filtering_ && qGuiApp) qGuiApp->removeNativeEventFilter(this);
    // Signals are disconnected before the kill so no output or finished slot runs during
    // destruction; the wait is capped at 200 ms.
    if (watch_) {
        watch_->disconnect(this);
        watch_->kill();
        watch_->waitForFinished(200);
    }
}

void X11ScreenSaver::start(Handlers handlers) {
    handlers_ = std::move(handlers);

    conn_ = xcb::qtConnection();
    if (conn_) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(conn_, &xcb_screensaver_id);
        if (ext && ext->present) {
            // Notify events are numbered from this base; nativeEventFilter adds
            // XCB_SCREENSAVER_NOTIFY to it.
            saverEvent_ = ext->first_event;
            xcb_screensaver_select_input(conn_, root_, XCB_SCREENSAVER_EVENT_NOTIFY_MASK);
            xcb_flush(conn_);
            qGuiApp->installNativeEventFilter(this);
            filtering_ = true;
        }
    }

    QDBusConnection bus = QDBusConnection::sessionBus();
    // The empty service name matches the signal from any sender.
    if (bus.isConnected())
        for (const char* path : saverPaths)
            bus.connect(QString(), QLatin1String(path), QStringLiteral("org.freedesktop.ScreenSaver"),
                        QStringLiteral("ActiveChanged"), this, SLOT(activeChanged(bool)));

    watchXScreenSaver();
}

void X11ScreenSaver::watchXScreenSaver() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xscreensaver-command"));
    if (tool.isEmpty()) return;
    // Parented to this object, so it is deleted with it.
    watch_ = new QProcess(this);
    watch_->setProcessChannelMode(QProcess::SeparateChannels);
    watch_->setStandardErrorFile(QProcess::nullDevice());
    connect(watch_, &QProcess::readyReadStandardOutput, this, [this] {
        // Only whole lines are consumed; a partial line waits for the next readyRead.
        while (watch_->canReadLine()) {
            const QByteArray line = watch_->readLine().trimmed();
            // "BLANK <date>", "LOCK <date>", "UNBLANK <date>"; "RUN n" only switches the display program.
            if (line.startsWith("BLANK") || line.startsWith("LOCK"))
                report(true);
            else if (line.startsWith("UNBLANK"))
                report(false);
        }
    });
    // Without a running xscreensaver the tool ends at once; the other sources still report.
    connect(watch_, &QProcess::finished, this,
            [] { dlog([] { return "xscreensaver-command -watch ended"; }); });
    watch_->start(tool, {QStringLiteral("-watch")}, QIODevice::ReadOnly);
}

std::optional<double> X11ScreenSaver::idleSeconds() {
    if (!conn_ || !saverEvent_) return std::nullopt;
    // A blocking round trip on Qt's connection.
    xcb::Request<xcb_screensaver_query_info_reply> info(conn_, xcb_screensaver_query_info(conn_, root_));
    if (!info) return std::nullopt;
    // An ms_since_user_input of 90500 gives 90.5 seconds.
    return info->ms_since_user_input / 1000.0;
}

bool X11ScreenSaver::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
    if (type != "xcb_generic_event_t" || !saverEvent_) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking the high bit accepts synthetic events too.
    if ((event->response_type & 0x7f) != saverEvent_ + XCB_SCREENSAVER_NOTIFY) return false;
    const auto* e = reinterpret_cast<const xcb_screensaver_notify_event_t*>(event);
    if (e->state == XCB_SCREENSAVER_STATE_ON)
        report(true);
    else if (e->state == XCB_SCREENSAVER_STATE_OFF)
        report(false);
    // Never consumed, so Qt and other filters still see the event.
    return false;
}

void X11ScreenSaver::activeChanged(bool active) {
    report(active);
}

void X11ScreenSaver::report(bool active) {
    const auto& handler = active ? handlers_.started : handlers_.stopped;
    if (handler) handler();
}

} // namespace flurrin
