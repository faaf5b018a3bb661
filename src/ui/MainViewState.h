#pragma once

#include "services/SaverStatus.h"

#include <memory>

namespace flurrin {

class SaverInstallService;

// The main view's own state, apart from the model: it survives a language change (which rebuilds the
// view's widgets) and starts afresh with each reopened window.
class MainViewState {
public:
    explicit MainViewState(const SaverInstallService& saverInstall)
        : saverInstall_(saverInstall) {}

    // How many theme tiles the wallpapers section shows.
    int wallShown = 11;
    // Turning the screen saver on needs the user's own step in the screen saver's settings.
    bool saverManual = false;

    // The screen saver's state for the screen-saver card, made on first use.
    SaverStatus& saver() {
        if (!saver_) saver_ = std::make_unique<SaverStatus>(saverInstall_);
        return *saver_;
    }

private:
    const SaverInstallService& saverInstall_;
    std::unique_ptr<SaverStatus> saver_;
};

} // namespace flurrin
