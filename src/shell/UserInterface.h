#pragma once

#include "shell/MenuCardModel.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace flurrin {

// What the shell asks of the windows above it: the main window, the welcome guide and the status
// menu's card. The ui layer
// implements it; app/ connects it.
class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Refreshes the model and brings the main window to the front, creating it on first use.
    virtual void showMainWindow() = 0;
    // Makes the model re-read its state; cheap while the window is closed.
    virtual void refreshMainWindow() = 0;
    virtual bool welcomeIsOpen() const = 0;
    virtual void welcomeToFront() = 0;
    // Opens the guide at `startPage` (or brings an open one to the front).
    virtual void showWelcome(bool showDockButton, int startPage, std::function<void()> onDock) = 0;
    // Render the main window (760 points wide) and the guide into PNG files; false when nothing was written.
    virtual bool renderMainSnapshot(const QString& path, int height) = 0;
    virtual bool renderWelcomeSnapshot(const QString& path, int page) = 0;
    // The status menu's card of quick controls showing `model`, its buttons doing `actions`.
    virtual std::unique_ptr<QWidget> menuCard(const MenuCardModel& model, MenuCardActions actions) = 0;
};

} // namespace flurrin
