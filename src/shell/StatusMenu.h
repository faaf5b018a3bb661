#pragma once

#include "shell/MenuCardModel.h"
#include "shell/StatusItem.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QMenu;
class QWidget;

namespace flurrin {

class PauseControl;
class Settings;
class ShellActions;
class SmartPause;
class UpdaterService;
class UserInterface;

// The status item's menu, built afresh each time it opens: the card of quick controls, "show the snow
// anyway" while the smart pause hides it, the main window, contact, the layer modes for developers,
// and quit. Main thread only.
class StatusMenu {
public:
    struct Wiring {
        Settings& settings;
        SmartPause& smart;
        PauseControl& pause;
        ShellActions& actions;
        UpdaterService& updater;
        UserInterface& ui;
        std::function<void()> rebuildOverlays;
        std::function<void()> quit;
    };

    explicit StatusMenu(Wiring wiring);

    // The builders the status item calls.
    StatusItem::Menu builders();
    // Empties `menu` and fills it from the current state (the card only `withCard`).
    void fill(QMenu& menu, bool withCard);
    // The card's values as of `now`.
    MenuCardModel cardModel(const QDateTime& now) const;

private:
    // The card; each of its buttons first calls `close`.
    std::unique_ptr<QWidget> makeCard(std::function<void()> close);

    Wiring w_;
};

} // namespace flurrin
