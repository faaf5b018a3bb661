#include "wallpaper/VeilWindow.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPropertyAnimation>

namespace flurrin {

VeilWindow::VeilWindow(const PictureDisplay& display, QImage image)
    : image_(std::move(image)) {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint |
             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    setGeometry(display.geometry);
}

void VeilWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF area = size();
    // Fills the window, clipped, as the desktop shows a generated picture.
    const QSizeF shown = QSizeF(image_.size()).scaled(area, Qt::KeepAspectRatioByExpanding);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        QRectF(QPointF((area.width() - shown.width()) / 2, (area.height() - shown.height()) / 2), shown),
        image_);
}

void VeilWindow::fadeOut(int ms, std::function<void()> done) {
    auto* fade = new QPropertyAnimation(this, "opacity", this);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    fade->setDuration(ms);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QPropertyAnimation::finished, this, [this, done = std::move(done)] {
        hide();
        if (done) done();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

std::unique_ptr<Veil> WindowVeils::show(const PictureDisplay& display, const QImage& image) {
    auto veil = std::make_unique<VeilWindow>(display, image);
    veil->show();
    return veil;
}

} // namespace flurrin
