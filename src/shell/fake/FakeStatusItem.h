#pragma once

#include "shell/StatusItem.h"

namespace flurrin {

class FakeStatusItem final : public StatusItem {
public:
    bool shown = false;
    bool greyed = false;
    QString toolTip;
    int looks = 0;

    Menu menu;

    void show() override { shown = true; }
    void setMenu(Menu m) override { menu = std::move(m); }
    void setLook(bool g, const QString& tip) override {
        greyed = g;
        toolTip = tip;
        ++looks;
    }
};

} // namespace flurrin
