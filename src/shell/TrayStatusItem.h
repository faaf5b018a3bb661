#pragma once

#include "shell/StatusItem.h"

#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <memory>

namespace flurrin {

// The status item as a system-tray icon. Until the status menu is built, its menu holds only the
// item that ends the program.
class TrayStatusItem final : public StatusItem {
public:
    explicit TrayStatusItem(std::function<void()> quit);
    ~TrayStatusItem() override;

    void show() override;
    void setLook(bool greyed, const QString& toolTip) override;

    const QSystemTrayIcon& icon() const { return tray_; }

    // The snowflake drawn at `size` pixels, white, or grey and faint for the greyed look.
    static QPixmap snowflake(int size, bool greyed);

private:
    QSystemTrayIcon tray_;
    std::unique_ptr<QMenu> menu_;
    QIcon normal_;
    QIcon greyed_;
};

} // namespace flurrin
