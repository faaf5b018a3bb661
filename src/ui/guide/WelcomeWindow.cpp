/*
 * Owns the guide's top-level window, made lazily by show() together with a GuideView wired to
 * callbacks that finish the guide and supply the window id. The close button only hides the
 * window, since it is not set to delete on close, so isOpen turns false while the window and its
 * view stay. drop() closes the window and hands it to deleteLater, after which show() builds a
 * fresh one.
 */
#include "ui/guide/WelcomeWindow.h"

#include "foundation/Settings.h"
#include "ui/TopLevel.h"
#include "ui/VeltaModel.h"
#include "ui/guide/GuideView.h"
#include "ui/kit/K.h"

#include <QVBoxLayout>

namespace flurrin {

WelcomeWindow::WelcomeWindow(VeltaModel& m, Scheduler& scheduler)
    : m_(m)
    , scheduler_(scheduler) {}

WelcomeWindow::~WelcomeWindow() = default;

bool WelcomeWindow::isOpen() const {
    // A hidden window still exists; isOpen is false for it.
    return window_ && window_->isVisible();
}

void WelcomeWindow::front() {
    if (!window_) return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WelcomeWindow::show(bool showDockButton, int startPage, std::function<void()> onDock) {
    // A kept window is shown as it was, on its page and with its ticks.
    if (window_) {
        front();
        return;
    }
    // Titled and closable, neither resizable nor minimisable; the window manager draws the frame.
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint);
    QWidget& w = *window_;
    w.setWindowTitle(QStringLiteral("Flurrin"));
    w.setWindowIcon(TopLevel::icon());
    w.setAutoFillBackground(true);
    K::applyDarkPalette(w);
    w.setFixedSize(GuideView::viewWidth, GuideView::viewHeight);
    auto* layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    GuideCallbacks callbacks;
    callbacks.onDock = std::move(onDock);
    callbacks.onClose = [this] { drop(); };
    callbacks.onStart = [this] {
        // Dropped first; its deletion waits for the event loop, so the button whose click led here
        // outlives the click.
        drop();
        if (ShellLink* shell = m_.shell()) shell->startSnowFromGuide();
    };
    callbacks.windowNumber = [this]() -> std::optional<int> {
        // Empty once the window is dropped; otherwise the native window id as an int.
        if (!window_) return std::nullopt;
        return static_cast<int>(window_->winId());
    };
    view_ = new GuideView(m_, startPage, showDockButton, scheduler_, std::move(callbacks), &w);
    layout->addWidget(view_);

    TopLevel::centre(w);
    // The guide teaches on falling snow: a pause the user chose is lifted.
    if (m_.services().settings.paused()) m_.setSnowing(true);
    front();
}

void WelcomeWindow::drop() {
    if (!window_) return;
    window_->close();
    // Ownership is released to deleteLater because this usually runs inside a click on one of the
    // view's buttons; the view is a child and goes with the window.
    window_.release()->deleteLater();
    view_ = nullptr;
}

} // namespace flurrin
