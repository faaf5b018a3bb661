#pragma once

#include <QWidget>
#include <vector>

namespace flurrin {

class FeatureCard;
class GhostButton;
class VeltaModel;

// The festive extras: six cards in three columns (Santa, bullfinches, shooting stars, fairy lights,
// drifts on windows, smart pause), each with its switch, then the buttons that set off fireworks and
// clear the settled snow now.
class SurprisesSection final : public QWidget {
    Q_OBJECT
public:
    explicit SurprisesSection(VeltaModel& m, QWidget* parent = nullptr);

    // The cards in grid order.
    const std::vector<FeatureCard*>& cards() const { return cards_; }
    GhostButton& fireworksButton() const { return *fireworks_; }
    GhostButton& shovelButton() const { return *shovel_; }

private:
    void sync();

    VeltaModel& m_;
    std::vector<FeatureCard*> cards_;
    // Each card's value in the model, in the cards' order.
    std::vector<bool (VeltaModel::*)() const> reads_;
    GhostButton* fireworks_;
    GhostButton* shovel_;
};

} // namespace flurrin
