#include "ui/QtUserInterface.h"

#include "foundation/Log.h"
#include "ui/MainView.h"
#include "ui/WallpapersSection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>

namespace flurrin {

QtUserInterface::QtUserInterface(UiServices services, ShellFinder shell)
    : services_(services)
    , shell_(shell)
    , main_(services, shell) {}

void QtUserInterface::showWelcome(bool, int, std::function<void()>) {
    dlog([] { return "the welcome guide is not built yet"; });
}

QImage renderMainView(UiServices services, ShellFinder shell, int width, int height) {
    VeltaModel model(services, std::move(shell));
    // Laid out as if shown, without a window on any screen. The view sits in a plain host, so its
    // size limits do not reach a platform window that has no use for them.
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.resize(width, height);
    MainView view(model, &host);
    view.setMinimumSize(0, 0);
    view.setGeometry(0, 0, width, height);
    host.show();
    QCoreApplication::sendPostedEvents();
    // The tiles' pictures are read off the main thread: the picture waits for them, a while at most.
    const auto* wallpapers = view.findChild<WallpapersSection*>();
    const QDeadlineTimer deadline(5000);
    while (wallpapers && wallpapers->readingThumbnails() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::sendPostedEvents();
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image);
    return image;
}

bool QtUserInterface::renderMainSnapshot(const QString& path, int height) {
    return renderMainView(services_, shell_, MainView::minimumWidth, height).save(path, "PNG");
}

bool QtUserInterface::renderWelcomeSnapshot(const QString&, int) {
    return false;
}

} // namespace flurrin
