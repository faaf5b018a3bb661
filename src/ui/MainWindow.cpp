/*
 * Owns the model and builds the top-level window only when first shown. show() refreshes the
 * model, then creates the window or, if it was hidden, swaps in a new MainView, and brings it to
 * the front. The window's geometry is stored in the settings as Base64 after each move, resize or
 * state change while it is visible. createWindow reads that geometry back and falls back to a
 * centred default size. The event filter is put on the window in createWindow and taken off in the
 * destructor.
 */
#include "ui/MainWindow.h"

#include "foundation/Settings.h"
#include "ui/MainView.h"
#include "ui/TopLevel.h"
#include "ui/kit/K.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace flurrin {

MainWindow::MainWindow(UiServices services, ShellFinder shell)
    : model_(services, std::move(shell)) {}

MainWindow::~MainWindow() {
    // Detached first, so that events the window sends while window_ is destroyed after this body
    // do not reach eventFilter, which reads window_.
    if (window_) window_->removeEventFilter(this);
}

void MainWindow::show() {
    model_.services().updater.checkIfStale();
    // The model is refreshed before any view is built, so a new view starts from the current
    // state.
    model_.refresh();
    if (!window_)
        createWindow();
    else if (!window_->isVisible())
        setFreshView();
    // A plain show() leaves a minimised window minimised; showNormal restores it.
    if (window_->isMinimized())
        window_->showNormal();
    else
        window_->show();
    window_->raise();
    window_->activateWindow();
}

void MainWindow::createWindow() {
    window_ = std::make_unique<QWidget>();
    QWidget& w = *window_;
    w.setWindowTitle(QStringLiteral("Flurrin"));
    w.setWindowIcon(TopLevel::icon());
    w.setAutoFillBackground(true);
    K::applyDarkPalette(w);
    w.setMinimumSize(MainView::minimumWidth, MainView::minimumHeight);
    // The layout must exist before setFreshView, which adds the view through window_->layout();
    // with no margins or spacing the view fills the window.
    auto* layout = new QVBoxLayout(&w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setFreshView();

    const QByteArray frame =
        QByteArray::fromBase64(model_.services().settings.value(SettingKeys::mainWindowFrame).toLatin1());
    // With nothing stored or a frame Qt rejects, the window opens at 820 by 780, centred.
    if (frame.isEmpty() || !w.restoreGeometry(frame)) {
        w.resize(firstWidth, firstHeight);
        TopLevel::centre(w);
    }
    w.installEventFilter(this);
}

void MainWindow::setFreshView() {
    // deleteLater defers the old view's deletion to the event loop; view_ then points at the new
    // view at once.
    if (view_) view_->deleteLater();
    view_ = new MainView(model_, window_.get());
    window_->layout()->addWidget(view_);
}

void MainWindow::saveFrame() {
    model_.services().settings.set(SettingKeys::mainWindowFrame,
                                   QString::fromLatin1(window_->saveGeometry().toBase64()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == window_.get()) {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Only a shown window has a frame worth keeping.
            if (window_->isVisible()) saveFrame();
            break;
        default:
            break;
        }
    }
    // Always false, so the window still handles every event itself.
    return false;
}

} // namespace flurrin
