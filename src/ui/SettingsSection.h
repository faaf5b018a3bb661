#pragma once

#include <QWidget>

namespace flurrin {

class FrameRatePicker;
class GhostButton;
class SwitchRow;
class UpdateRow;
class VeltaModel;

// The settings card's rows: sweeping snow with the cursor, starting at login, the frame rate, the
// update row and the support address. The row that asks for the Dock permission has nothing to ask for
// on X11, where any program may read the window list, and is left out.
class SettingsSection final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsSection(VeltaModel& m, QWidget* parent = nullptr);

    SwitchRow& sweep() const { return *sweep_; }
    SwitchRow& login() const { return *login_; }
    FrameRatePicker& frameRate() const { return *frameRate_; }
    UpdateRow& updateRow() const { return *updateRow_; }
    GhostButton& contactButton() const { return *contact_; }

private:
    void sync();

    VeltaModel& m_;
    SwitchRow* sweep_;
    SwitchRow* login_;
    FrameRatePicker* frameRate_;
    UpdateRow* updateRow_;
    GhostButton* contact_;
};

// The line under the last section: the version, the weather credit and the pause shortcut.
QWidget* mainFooter(const QString& version, QWidget* parent);

} // namespace flurrin
