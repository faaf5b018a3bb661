#include "ui/QtUserInterface.h"

#include "ui/MainView.h"
#include "ui/MenuCard.h"
#include "ui/guide/GuideView.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

namespace flurrin {

namespace {

// Lays out the view that `make` builds inside `host` at `size`, as if shown but without a window on
// any screen, and renders it. The view sits in a plain host, so its size limits do not reach a platform
// window that has no use for them.
QImage renderUnshown(QSize size, const std::function<QWidget*(QWidget& host)>& make) {
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(size);
    QWidget* view = make(host);
    view->setGeometry(0, 0, size.width(), size.height());
    host.show();
    QCoreApplication::sendPostedEvents();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view->render(&image);
    return image;
}

} // namespace

QtUserInterface::QtUserInterface(UiServices services, ShellFinder shell)
    : services_(services)
    , shell_(shell)
    , main_(services, shell)
    , welcome_(main_.model(), scheduler_) {}

void QtUserInterface::showWelcome(bool showDockButton, int startPage, std::function<void()> onDock) {
    welcome_.show(showDockButton, startPage, std::move(onDock));
}

QImage renderMainView(UiServices services, ShellFinder shell, int width, int height) {
    VeltaModel model(services, std::move(shell));
    return renderUnshown({width, height}, [&](QWidget& host) {
        auto* view = new MainView(model, &host);
        view->setMinimumSize(0, 0);
        return view;
    });
}

QImage renderGuideView(UiServices services, ShellFinder shell, int page) {
    VeltaModel model(services, std::move(shell));
    QtScheduler scheduler;
    return renderUnshown({GuideView::viewWidth, GuideView::viewHeight}, [&](QWidget& host) {
        return new GuideView(model, page, true, scheduler, {}, &host);
    });
}

bool QtUserInterface::renderMainSnapshot(const QString& path, int height) {
    return renderMainView(services_, shell_, MainView::minimumWidth, height).save(path, "PNG");
}

bool QtUserInterface::renderWelcomeSnapshot(const QString& path, int page) {
    return renderGuideView(services_, shell_, page).save(path, "PNG");
}

std::unique_ptr<QWidget> QtUserInterface::menuCard(const MenuCardModel& model, MenuCardActions actions) {
    return std::make_unique<MenuCard>(model, std::move(actions));
}

} // namespace flurrin
