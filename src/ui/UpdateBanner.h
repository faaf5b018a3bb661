#pragma once

#include "ui/kit/Banner.h"

class QLabel;

namespace flurrin {

class GoldButton;
class ProgressBar;
class VeltaModel;

// The banner that announces a new version while it is available, downloading or installing: the
// version, a note or the download's progress, and the button that starts the update. Hidden in every
// other state.
class UpdateBanner final : public Banner {
    Q_OBJECT
public:
    explicit UpdateBanner(VeltaModel& m, QWidget* parent = nullptr);

    const QLabel& title() const { return *title_; }
    const QLabel& note() const { return *note_; }
    const ProgressBar& bar() const { return *bar_; }
    GoldButton& updateButton() const { return *update_; }

private:
    void sync();

    VeltaModel& m_;
    QLabel* title_;
    QLabel* note_;
    ProgressBar* bar_;
    GoldButton* update_;
};

} // namespace flurrin
