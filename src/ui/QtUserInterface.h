#pragma once

#include "shell/QtScheduler.h"
#include "shell/UserInterface.h"
#include "ui/MainWindow.h"
#include "ui/guide/WelcomeWindow.h"

namespace flurrin {

// The windows above the shell: the main window (made on first use) with its model, and the welcome
// guide, which borrows that model.
class QtUserInterface final : public UserInterface {
public:
    explicit QtUserInterface(UiServices services, ShellFinder shell = runningShell);

    MainWindow& mainWindow() { return main_; }
    WelcomeWindow& welcome() { return welcome_; }

    void showMainWindow() override { main_.show(); }
    void refreshMainWindow() override { main_.refresh(); }
    bool welcomeIsOpen() const override { return welcome_.isOpen(); }
    void welcomeToFront() override { welcome_.front(); }
    void showWelcome(bool showDockButton, int startPage, std::function<void()> onDock) override;
    bool renderMainSnapshot(const QString& path, int height) override;
    bool renderWelcomeSnapshot(const QString& path, int page) override;
    std::unique_ptr<QWidget> menuCard(const MenuCardModel& model, MenuCardActions actions) override;

private:
    UiServices services_;
    ShellFinder shell_;
    // The guide's retries; it outlives the guide.
    QtScheduler scheduler_;
    MainWindow main_;
    WelcomeWindow welcome_;
};

// Renders a main view on a fresh model, `width` by `height` points, into an image.
QImage renderMainView(UiServices services, ShellFinder shell, int width, int height);
// Renders the guide at `page` on a fresh model, at its own size, into an image. It has no window, so
// it lays no drift.
QImage renderGuideView(UiServices services, ShellFinder shell, int page);

} // namespace flurrin
