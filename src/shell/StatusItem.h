#pragma once

#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace flurrin {

// The status-bar item: the snowflake icon, greyed while the snow is hidden, its tooltip, and its menu.
class StatusItem {
public:
    // How the menu is made each time it opens.
    struct Menu {
        // Fills the emptied menu; `withCard` is false where the tray cannot show widgets in its menus.
        std::function<void(QMenu& menu, bool withCard)> fill;
        // The card alone, for a popup where the menu cannot hold it; `close` hides the popup.
        std::function<std::unique_ptr<QWidget>(std::function<void()> close)> card;
    };

    virtual ~StatusItem() = default;
    // Puts the item into the status area.
    virtual void show() = 0;
    virtual void setLook(bool greyed, const QString& toolTip) = 0;
    virtual void setMenu(Menu menu) = 0;
};

} // namespace flurrin
