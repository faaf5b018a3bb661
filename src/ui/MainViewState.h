#pragma once

#include "services/SaverStatus.h"

#include <QObject>
#include <memory>

namespace flurrin {

class SaverInstallService;

// The main view's own state, apart from the model: it survives a language change (which rebuilds the
// view's widgets) and starts afresh with each reopened window.
class MainViewState final : public QObject {
    Q_OBJECT
public:
    explicit MainViewState(const SaverInstallService& saverInstall)
        : saverInstall_(saverInstall) {}

    // How many theme tiles the wallpapers section shows.
    int wallShown = 11;

    // Turning the screen saver on needs the user's own step in the screen saver's settings.
    bool saverManual() const { return saverManual_; }
    void setSaverManual(bool v) {
        if (v == saverManual_) return;
        saverManual_ = v;
        Q_EMIT saverManualChanged();
    }

    // The screen saver's state for the screen-saver card, made on first use.
    SaverStatus& saver() {
        if (!saver_) saver_ = std::make_unique<SaverStatus>(saverInstall_);
        return *saver_;
    }

Q_SIGNALS:
    void saverManualChanged();

private:
    const SaverInstallService& saverInstall_;
    bool saverManual_ = false;
    std::unique_ptr<SaverStatus> saver_;
};

} // namespace flurrin
