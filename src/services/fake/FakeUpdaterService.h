#pragma once

#include "services/UpdaterService.h"

namespace flurrin {

class FakeUpdaterService final : public UpdaterService {
public:
    UpdaterState current = UpdaterState::idle;
    QString newestVersion;
    int starts = 0;
    int installs = 0;

    void start() override { ++starts; }
    UpdaterState state() const override { return current; }
    QString newest() const override { return newestVersion; }
    void install() override {
        if (current != UpdaterState::available && current != UpdaterState::failed) return;
        ++installs;
        current = UpdaterState::downloading;
        if (onChange) onChange();
    }
};

} // namespace flurrin
