#pragma once

#include "services/SaverInstallService.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>

namespace flurrin {

class FakeSaverInstallService final : public SaverInstallService {
public:
    bool installed = false;
    bool selected = false;
    bool selectSucceeds = true;
    // When set, install fails with this text.
    std::optional<QString> installFailure;
    int minutes = 10;
    // Read from whichever thread asks.
    std::atomic<SaverHost> hostState = SaverHost::running;
    mutable std::atomic<bool> hostAskedOnMainThread = false;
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
    SaverHost host() const override {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) hostAskedOnMainThread = true;
        return hostState;
    }
    bool openSettings() override {
        ++settingsOpened;
        return true;
    }
};

} // namespace flurrin
