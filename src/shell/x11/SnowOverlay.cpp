#include "shell/x11/SnowOverlay.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "desktop/WindowTracker.h"
#include "platform/WorkspaceSource.h"
#include "platform/x11/Xcb.h"
#include "scene/SnowScene.h"
#include "shell/x11/OverlayWindow.h"

#include <QEasingCurve>
#include <QPointer>
#include <QSurfaceFormat>

namespace flurrin {

namespace {

QEasingCurve easing(FadeCurve curve) {
    QEasingCurve e(QEasingCurve::BezierSpline);
    switch (curve) {
    case FadeCurve::linear:
        return QEasingCurve(QEasingCurve::Linear);
    case FadeCurve::easeOut:
        e.addCubicBezierSegment({0, 0}, {0.58, 1}, {1, 1});
        break;
    case FadeCurve::easeInEaseOut:
        e.addCubicBezierSegment({0.42, 0}, {0.58, 1}, {1, 1});
        break;
    }
    return e;
}

std::optional<std::uint32_t> currentDesktop() {
    const auto d = Desktop::sources().workspaces->desktops();
    if (!d) return std::nullopt;
    return static_cast<std::uint32_t>(d->current);
}

} // namespace

SnowOverlay::SnowOverlay(const Screen& screen, LayerMode mode, SnowScene::Services sceneServices)
    : mode_(mode)
    , window_(std::make_unique<OverlayWindow>()) {
    if (!mode.onAllDesktops()) desktop_ = currentDesktop();

    QSurfaceFormat format = window_->format();
    format.setAlphaBufferSize(8);
    window_->setFormat(format);
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    flags |= mode.overrideRedirect() ? Qt::X11BypassWindowManagerHint : Qt::WindowStaysOnTopHint;
    window_->setFlags(flags);
    window_->setGeometry(Screens::coords().toServer(screen.frame).toRect());
    window_->create();

    if (xcb_connection_t* c = xcb::qtConnection()) {
        const xcb_window_t w = static_cast<xcb_window_t>(window_->winId());
        // Qt keeps states already on an unmapped window and adds its own (above) when it maps it.
        xcb::setCardinals(
            c, w, xcb::atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM,
            {xcb::atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), xcb::atom(c, "_NET_WM_STATE_SKIP_PAGER")});
        xcb::setCardinals(c, w, xcb::atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                          {desktop_.value_or(WorkspaceSource::allDesktops)});
    }
    window_->setInteractive(false);
    WindowTracker::shared().addOwnWindow(windowNumber());

    scene_ = std::make_shared<SnowScene>(screen.frame, screen.visibleFrame, std::move(sceneServices));
    QPointer<OverlayWindow> view(window_.get());
    scene_->setView({[view] { return view ? static_cast<std::uint32_t>(view->winId()) : 0u; },
                     [view] { return !view || view->isPaused(); },
                     [view](const QCursor& cursor) {
                         if (view) view->setCursor(cursor);
                     }});
    scene_->onInteractive = [view](bool on) {
        if (view) view->setInteractive(on);
    };
    std::weak_ptr<SnowScene> weakScene = scene_;
    scene_->onFPS = [weakScene](int fps) {
        if (auto s = weakScene.lock()) s->setPreferredFramesPerSecond(fps);
    };
    window_->presentScene(scene_);

    fade_ = std::make_unique<QPropertyAnimation>(window_.get(), "opacity");
}

SnowOverlay::~SnowOverlay() {
    close();
}

std::uint32_t SnowOverlay::windowNumber() const {
    return static_cast<std::uint32_t>(window_->winId());
}

double SnowOverlay::alpha() const {
    return window_->opacity();
}

void SnowOverlay::setAlpha(double alpha) {
    fade_->stop();
    window_->setOpacity(alpha);
}

void SnowOverlay::animateAlpha(double alpha, double seconds, FadeCurve curve) {
    fade_->stop();
    fade_->setStartValue(window_->opacity());
    fade_->setEndValue(alpha);
    fade_->setDuration(static_cast<int>(seconds * 1000));
    fade_->setEasingCurve(easing(curve));
    fade_->start();
}

void SnowOverlay::orderFront() {
    if (closed_) return;
    window_->show();
    window_->raise();
}

bool SnowOverlay::isOnActiveSpace() const {
    if (!desktop_) return true;
    const auto current = currentDesktop();
    return !current || *current == *desktop_;
}

bool SnowOverlay::isVisible() const {
    return window_->isExposed();
}

void SnowOverlay::close() {
    if (closed_) return;
    closed_ = true;
    fade_->stop();
    window_->setPaused(true);
    WindowTracker::shared().removeOwnWindow(windowNumber());
    window_->presentScene(nullptr);
    window_->hide();
    window_->destroy();
}

bool SnowOverlay::isPaused() const {
    return window_->isPaused();
}

void SnowOverlay::setPaused(bool paused) {
    if (!closed_) window_->setPaused(paused);
}

QRectF SnowOverlay::screenFrame() const {
    return scene_->screenFrame();
}

bool SnowOverlay::send(const OverlayCommand& command) {
    namespace sc = overlay_command;
    SnowScene& scene = *scene_;
    if (const auto* c = std::get_if<SceneCommand>(&command)) return scene.send(*c);
    std::visit(
        [&](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<C, sc::GarlandOnly>)
                scene.setGarlandOnly(c.on);
            else if constexpr (std::is_same_v<C, sc::VisibleFrame>)
                scene.updateVisibleFrame(c.visibleFrame);
            else if constexpr (std::is_same_v<C, sc::WillSleep>)
                scene.willSleep();
            else if constexpr (std::is_same_v<C, sc::Asleep>)
                scene.setAsleep(c.asleep);
            else if constexpr (std::is_same_v<C, sc::CheckSpace>)
                scene.setSpaceCheckDue(true);
        },
        command);
    return true;
}

double SnowOverlay::contentScore() const {
    return scene_->contentScore();
}

} // namespace flurrin
