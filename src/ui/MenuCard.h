#pragma once

#include "shell/MenuCardModel.h"

#include <QWidget>

namespace flurrin {

// The card of quick controls at the top of the status menu: the name and a status line with a
// coloured dot, a round pause button, three weather tiles (dimmed and inert while the real weather
// rules), Santa and fireworks, and the update button when one is ready. It is at least 300 wide, widens
// for a long status line and fills the width of its menu; its colours follow the palette it is made
// with (the menu's).
class MenuCard final : public QWidget {
    Q_OBJECT
public:
    MenuCard(const MenuCardModel& model, MenuCardActions actions, QWidget* parent = nullptr);
};

} // namespace flurrin
