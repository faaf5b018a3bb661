#pragma once

#include "services/UpdaterService.h"

namespace flurrin {

class FakeUpdaterService final : public UpdaterService {
public:
    UpdaterState currentState = UpdaterState::idle;
    QString newestVersion;
    QString runningVersion = QStringLiteral("1.0");
    bool updatable = true;
    double fraction = 0;
    QString errorKey;
    int starts = 0;
    int checks = 0;
    int installs = 0;

    void start() override { ++starts; }
    void check(bool) override { ++checks; }
    void checkIfStale() override {}
    UpdaterState state() const override { return currentState; }
    QString newest() const override { return newestVersion; }
    double progress() const override { return fraction; }
    QString error() const override { return errorKey; }
    QString current() const override { return runningVersion; }
    bool takesUpdates() const override { return updatable; }
    void install() override {
        if (currentState != UpdaterState::available && currentState != UpdaterState::failed) return;
        ++installs;
        currentState = UpdaterState::downloading;
        if (onChange) onChange();
    }
};

} // namespace flurrin
