#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// What the status menu's card of quick controls shows, read afresh each time the menu opens. The shell
// fills it; the windows above draw the card.
struct MenuCardModel {
    bool paused = false;  // the user's pause
    QString status;       // the status line, already in the interface language
    bool snowing = false; // shown and not hidden by the smart pause
    int weather = 1;      // the snow mode's raw value: 0 light, 1 steady, 2 blizzard
    bool realWeather = false;
    std::optional<QString> update; // the version of an update ready to install
};

// What the card's buttons do.
struct MenuCardActions {
    std::function<void()> pause;
    std::function<void(int)> weather;
    std::function<void()> santa;
    std::function<void()> fireworks;
    std::function<void()> update;
};

} // namespace flurrin
