#pragma once

#include "shell/StatusItem.h"

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <memory>

namespace flurrin {

// The status item as a system-tray icon whose menu is filled each time it opens; a left click opens
// it as a right click does. Where the tray exports menus over D-Bus (StatusNotifierItem hosts), which
// cannot carry widgets, a left click opens the card as a popup instead.
class TrayStatusItem final : public QObject, public StatusItem {
    Q_OBJECT
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    void show() override;
    void setLook(bool greyed, const QString& toolTip) override;
    void setMenu(Menu menu) override;

    const QSystemTrayIcon& icon() const { return tray_; }
    QMenu& menu() { return *menu_; }

    // The snowflake drawn at `size` pixels: white with a dark rim, so it shows on light and dark
    // panels, or grey and faint for the greyed look.
    static QPixmap snowflake(int size, bool greyed);

private:
    void showCardPopup();

    QSystemTrayIcon tray_;
    std::unique_ptr<QMenu> menu_;
    Menu builders_;
    QIcon normal_;
    QIcon greyed_;
    // False while the tray is a StatusNotifierItem host.
    bool cardInMenu_ = true;
    QPointer<QWidget> popup_;
};

} // namespace flurrin
