#pragma once

#include "services/SaverInstallService.h"

namespace flurrin {

class FakeSaverInstallService final : public SaverInstallService {
public:
    bool installed = false;
    bool selected = false;
    bool selectSucceeds = true;
    // When set, install fails with this text.
    std::optional<QString> installFailure;
    int minutes = 10;
    SaverHost hostState = SaverHost::running;
    int refreshes = 0;
    int settingsOpened = 0;

    bool isInstalled() const override { return installed; }
    void install(std::function<void(std::optional<QString>)> done) override {
        installed = installed || !installFailure;
        if (done) done(installFailure);
    }
    void refreshIfInstalled() override { ++refreshes; }
    bool isSelected() const override { return selected; }
    bool select() override {
        selected = selected || selectSucceeds;
        return selectSucceeds;
    }
    int idleMinutes() const override { return minutes; }
    SaverHost host() const override { return hostState; }
    bool openSettings() override {
        ++settingsOpened;
        return true;
    }
};

} // namespace flurrin
