#pragma once

#include "services/SaverInstallService.h"

namespace flurrin {

class FakeSaverInstallService final : public SaverInstallService {
public:
    bool selected = false;
    bool selectSucceeds = true;
    int refreshes = 0;

    bool isSelected() const override { return selected; }
    bool select() override {
        selected = selected || selectSucceeds;
        return selectSucceeds;
    }
    void refreshIfInstalled() override { ++refreshes; }
};

} // namespace flurrin
