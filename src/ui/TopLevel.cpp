/*
 * Provides the icon shared by the application's windows, built from the app icon at seven sizes,
 * and a helper that places a window in the middle of the primary screen's available area.
 */
#include "ui/TopLevel.h"

#include "shell/AppIcon.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace flurrin::TopLevel {

QIcon icon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(appIcon(size));
    return icon;
}

void centre(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where it is.
    if (!screen) return;
    QRect centred(QPoint(), window.size());
    centred.moveCenter(screen->availableGeometry().center());
    window.move(centred.topLeft());
}

} // namespace flurrin::TopLevel
