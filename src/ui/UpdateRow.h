#pragma once

#include "ui/UpdateRules.h"

#include <QWidget>

class QLabel;

namespace flurrin {

class GhostButton;
class GoldButton;
class VeltaModel;

// The settings card's update line: the update state in words and the one action that fits it —
// update, try again, or check; none in a build that takes no updates.
class UpdateRow final : public QWidget {
    Q_OBJECT
public:
    explicit UpdateRow(VeltaModel& m, QWidget* parent = nullptr);

    const QLabel& status() const { return *status_; }
    // The gold button that installs an available update, and the plain one that retries or checks;
    // one of them shows.
    GoldButton& installButton() const { return *install_; }
    GhostButton& otherButton() const { return *other_; }

private:
    // What the row shows for the model as it is.
    UpdateRowLook look() const;
    void sync();

    VeltaModel& m_;
    QLabel* status_;
    GoldButton* install_;
    GhostButton* other_;
};

} // namespace flurrin
