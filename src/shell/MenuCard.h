#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace flurrin {

// What the menu card shows, read afresh each time the menu opens.
struct MenuCardModel {
    bool paused = false;  // the user's pause
    QString status;       // the status line, already in the interface language
    bool snowing = false; // shown and not hidden by the smart pause
    int weather = 1;      // the snow mode's raw value: 0 light, 1 steady, 2 blizzard
    bool realWeather = false;
    std::optional<QString> update; // the version of an update ready to install
};

// The card of quick controls at the top of the status menu: the name and a status line with a
// coloured dot, a round pause button, three weather tiles (dimmed and inert while the real weather
// rules), Santa and fireworks, and the update button when one is ready. It is at least 300 wide, widens
// for a long status line and fills the width of its menu; its colours follow the palette it is made
// with (the menu's).
class MenuCard final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pause;
        std::function<void(int)> weather;
        std::function<void()> santa;
        std::function<void()> fireworks;
        std::function<void()> update;
    };

    MenuCard(const MenuCardModel& model, Actions actions, QWidget* parent = nullptr);

    // The application's icon: the snowflake on a round night-blue badge.
    static QPixmap appIcon(int size);
};

} // namespace flurrin
