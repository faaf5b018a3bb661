#include "shell/AppIcon.h"

#include "shell/TrayStatusItem.h"

#include <QPainter>
#include <QRadialGradient>

namespace flurrin {

QPixmap appIcon(int size) {
    QPixmap icon(size, size);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient night(size * 0.5, size * 0.35, size * 0.7);
    night.setColorAt(0, QColor(52, 78, 140));
    night.setColorAt(1, QColor(18, 28, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(night);
    p.drawEllipse(QRectF(0, 0, size, size));
    const int flake = size * 3 / 4;
    p.drawPixmap((size - flake) / 2, (size - flake) / 2, TrayStatusItem::snowflake(flake, false));
    return icon;
}

} // namespace flurrin
