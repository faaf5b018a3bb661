#pragma once

#include "shell/StatusItem.h"

namespace flurrin {

class FakeStatusItem final : public StatusItem {
public:
    bool shown = false;
    bool greyed = false;
    QString toolTip;
    int looks = 0;

    void show() override { shown = true; }
    void setLook(bool g, const QString& tip) override {
        greyed = g;
        toolTip = tip;
        ++looks;
    }
};

} // namespace flurrin
