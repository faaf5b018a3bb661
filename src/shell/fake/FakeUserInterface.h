#pragma once

#include "shell/UserInterface.h"

#include <QWidget>

namespace flurrin {

class FakeUserInterface final : public UserInterface {
public:
    int mainShown = 0;
    int refreshes = 0;
    bool welcomeOpen = false;
    int welcomeFronted = 0;
    int welcomePage = -1;
    bool welcomeDockButton = false;

    void showMainWindow() override { ++mainShown; }
    void refreshMainWindow() override { ++refreshes; }
    bool welcomeIsOpen() const override { return welcomeOpen; }
    void welcomeToFront() override { ++welcomeFronted; }
    void showWelcome(bool showDockButton, int startPage, std::function<void()>) override {
        if (welcomeOpen) {
            welcomeToFront();
            return;
        }
        welcomeOpen = true;
        welcomeDockButton = showDockButton;
        welcomePage = startPage;
    }
    bool renderMainSnapshot(const QString&, int) override { return false; }
    bool renderWelcomeSnapshot(const QString&, int) override { return false; }
    std::unique_ptr<QWidget> menuCard(const MenuCardModel&, MenuCardActions) override {
        return std::make_unique<QWidget>();
    }
};

} // namespace flurrin
