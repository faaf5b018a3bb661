#include "shell/TrayStatusItem.h"

#include "platform/freedesktop/AsyncBus.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

namespace flurrin {

namespace {

QIcon iconFor(bool greyed) {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(TrayStatusItem::snowflake(size, greyed));
    return icon;
}

} // namespace

TrayStatusItem::TrayStatusItem()
    : menu_(std::make_unique<QMenu>())
    , normal_(iconFor(false))
    , greyed_(iconFor(true)) {
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        if (builders_.fill) builders_.fill(*menu_, cardInMenu_);
    });
    connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
        if (why != QSystemTrayIcon::Trigger) return;
        // A left click opens the menu as a right click does, the way Linux trays behave; a
        // StatusNotifierItem host shows its own copy of the menu on a right click, so there the left
        // click brings the card.
        if (cardInMenu_)
            menu_->popup(QCursor::pos());
        else
            showCardPopup();
    });
    tray_.setContextMenu(menu_.get());
    tray_.setIcon(normal_);

    // Qt shows the icon as a StatusNotifierItem when a watcher runs; ask without waiting.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    QDBusMessage m = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    m << QStringLiteral("org.kde.StatusNotifierWatcher");
    callAsync(bus, m, this, [this](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ReplyMessage) cardInMenu_ = !reply.arguments().value(0).toBool();
    });
}

TrayStatusItem::~TrayStatusItem() {
    tray_.setContextMenu(nullptr);
    delete popup_.data();
}

void TrayStatusItem::show() {
    tray_.show();
}

void TrayStatusItem::setLook(bool greyed, const QString& toolTip) {
    tray_.setIcon(greyed ? greyed_ : normal_);
    tray_.setToolTip(toolTip);
}

void TrayStatusItem::setMenu(Menu menu) {
    builders_ = std::move(menu);
}

void TrayStatusItem::showCardPopup() {
    if (!builders_.card) return;
    delete popup_.data();
    auto* popup = new QWidget(nullptr, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<QWidget> guard(popup);
    layout->addWidget(builders_
                          .card([guard] {
                              if (guard) guard->close();
                          })
                          .release());
    popup->adjustSize();
    // Beside the pointer, inside the screen the icon is on.
    QPoint at = QCursor::pos();
    if (const QScreen* s = QGuiApplication::screenAt(at)) {
        const QRect area = s->availableGeometry();
        at.setX(std::clamp(at.x() - popup->width() / 2, area.left(), area.right() - popup->width()));
        at.setY(at.y() + popup->height() > area.bottom() ? at.y() - popup->height() : at.y());
    }
    popup->move(at);
    popup->show();
    popup_ = popup;
}

QPixmap TrayStatusItem::snowflake(int size, bool greyed) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(size / 2.0, size / 2.0);
    const double arm = size * 0.42;
    // Six arms, each with one pair of branches two thirds out.
    QPainterPath path;
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3;
        const auto at = [&](double along, double across) {
            return QPointF(std::sin(a) * along + std::cos(a) * across,
                           -std::cos(a) * along + std::sin(a) * across);
        };
        path.moveTo(0, 0);
        path.lineTo(at(arm, 0));
        path.moveTo(at(arm * 0.6, 0));
        path.lineTo(at(arm * 0.85, -arm * 0.25));
        path.moveTo(at(arm * 0.6, 0));
        path.lineTo(at(arm * 0.85, arm * 0.25));
    }
    const double width = std::max(1.0, size / 14.0);
    if (!greyed) {
        // The rim keeps the white flake visible on a light panel.
        p.setPen(QPen(QColor(20, 30, 55, 170), width + std::max(1.0, size / 16.0) * 2, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.setPen(QPen(greyed ? QColor(150, 150, 150, 140) : QColor(255, 255, 255), width, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    return pixmap;
}

} // namespace flurrin
