#include "shell/TrayStatusItem.h"

#include "foundation/Lang.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace flurrin {

namespace {

QIcon iconFor(bool greyed) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(TrayStatusItem::snowflake(size, greyed));
    return icon;
}

} // namespace

TrayStatusItem::TrayStatusItem(std::function<void()> quit)
    : menu_(std::make_unique<QMenu>())
    , normal_(iconFor(false))
    , greyed_(iconFor(true)) {
    QObject::connect(menu_->addAction(L(u"Вийти зі Flurrin")), &QAction::triggered, menu_.get(),
                     [quit = std::move(quit)] { quit(); });
    tray_.setContextMenu(menu_.get());
    tray_.setIcon(normal_);
}

TrayStatusItem::~TrayStatusItem() {
    tray_.setContextMenu(nullptr);
}

void TrayStatusItem::show() {
    tray_.show();
}

void TrayStatusItem::setLook(bool greyed, const QString& toolTip) {
    tray_.setIcon(greyed ? greyed_ : normal_);
    tray_.setToolTip(toolTip);
}

QPixmap TrayStatusItem::snowflake(int size, bool greyed) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = greyed ? QColor(150, 150, 150, 140) : QColor(255, 255, 255);
    p.setPen(QPen(colour, std::max(1.0, size / 14.0), Qt::SolidLine, Qt::RoundCap));
    p.translate(size / 2.0, size / 2.0);
    const double arm = size * 0.44;
    // Six arms, each with one pair of branches two thirds out.
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.rotate(i * 60.0);
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(0, -arm);
        path.moveTo(0, -arm * 0.6);
        path.lineTo(-arm * 0.25, -arm * 0.85);
        path.moveTo(0, -arm * 0.6);
        path.lineTo(arm * 0.25, -arm * 0.85);
        p.drawPath(path);
        p.restore();
    }
    return pixmap;
}

} // namespace flurrin
