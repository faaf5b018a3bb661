#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

#include "ui/MainViewState.h"

namespace flurrin {

class GhostButton;
class GoldButton;
class SaverInstallService;

// The companion screen saver's card: what it is, whether it is on and after how many idle minutes it
// starts, and the button that turns it on (install and select it in xscreensaver) or opens
// xscreensaver's own settings. Without xscreensaver it says so and offers nothing. The status is
// polled while the card shows.
class SaverCard final : public QWidget {
    Q_OBJECT
public:
    SaverCard(SaverInstallService& saver, MainViewState& state, QWidget* parent = nullptr);

    const QLabel& status() const { return *status_; }
    GoldButton& turnOnButton() const { return *turnOn_; }
    GhostButton& settingsButton() const { return *settings_; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void sync();
    void turnOn();

    SaverInstallService& saver_;
    // The view's state; gone first when the view is destroyed, before this card hides.
    QPointer<MainViewState> state_;
    QLabel* status_;
    GoldButton* turnOn_;
    GhostButton* settings_;
};

} // namespace flurrin
