#pragma once

#include "ui/kit/Banner.h"

class QLabel;

namespace flurrin {

class GhostButton;
class PlainButton;
class VeltaModel;

// The news item's banner: its text as the news gives it, a button that opens its address when it has
// one, and the cross that dismisses it. Hidden while there is no news to show.
class NewsBanner final : public Banner {
    Q_OBJECT
public:
    explicit NewsBanner(VeltaModel& m, QWidget* parent = nullptr);

    const QLabel& text() const { return *text_; }
    GhostButton& linkButton() const { return *link_; }
    PlainButton& dismissButton() const { return *dismiss_; }

private:
    void sync();

    VeltaModel& m_;
    QLabel* text_;
    GhostButton* link_;
    PlainButton* dismiss_;
};

} // namespace flurrin
