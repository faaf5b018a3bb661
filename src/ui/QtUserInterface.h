#pragma once

#include "shell/UserInterface.h"
#include "ui/MainWindow.h"

namespace flurrin {

// The windows above the shell: the main window (made on first use) and its model.
class QtUserInterface final : public UserInterface {
public:
    explicit QtUserInterface(UiServices services, ShellFinder shell = runningShell);

    MainWindow& mainWindow() { return main_; }

    void showMainWindow() override { main_.show(); }
    void refreshMainWindow() override { main_.refresh(); }
    bool welcomeIsOpen() const override { return false; }
    void welcomeToFront() override {}
    void showWelcome(bool showDockButton, int startPage, std::function<void()> onDock) override;
    bool renderMainSnapshot(const QString& path, int height) override;
    bool renderWelcomeSnapshot(const QString& path, int page) override;

private:
    UiServices services_;
    ShellFinder shell_;
    MainWindow main_;
};

// Renders a main view on a fresh model, `width` by `height` points, into an image.
QImage renderMainView(UiServices services, ShellFinder shell, int width, int height);

} // namespace flurrin
