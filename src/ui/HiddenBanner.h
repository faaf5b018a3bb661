#pragma once

#include "ui/kit/Banner.h"

class QLabel;

namespace flurrin {

class GoldButton;
class SymbolView;
class VeltaModel;

// The banner shown while the smart pause hides the snow that the user has switched on: why, when it
// comes back, and the button that shows the snow anyway.
class HiddenBanner final : public Banner {
    Q_OBJECT
public:
    explicit HiddenBanner(VeltaModel& m, QWidget* parent = nullptr);

    const QLabel& headline() const { return *headline_; }
    const QLabel& comesBack() const { return *comesBack_; }
    const SymbolView& icon() const { return *icon_; }
    GoldButton& showAnyway() const { return *showAnyway_; }

private:
    void sync();

    VeltaModel& m_;
    SymbolView* icon_;
    QLabel* headline_;
    QLabel* comesBack_;
    GoldButton* showAnyway_;
};

} // namespace flurrin
