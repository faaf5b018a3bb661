#pragma once

#include "ui/kit/Symbol.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace flurrin {

class GhostButton;
class KSwitch;

// One surprise as a card: its picture (or symbol) in a faint circle, its switch, a title, a line on
// what it does and, for the characters, a button that calls them now — usable only while switched on.
class FeatureCard final : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        std::function<void()> run;
    };

    FeatureCard(const QImage& image, std::optional<Symbol> symbol, const QString& title,
                const QString& subtitle, std::optional<Action> action, QWidget* parent = nullptr);

    // Shows the switch's value; the button follows it.
    void setOn(bool on);
    KSwitch& toggle() const { return *switch_; }
    const QLabel& title() const { return *title_; }
    // The call button, or null.
    GhostButton* actionButton() const { return button_; }

Q_SIGNALS:
    // The user flipped the switch.
    void switched(bool on);

private:
    KSwitch* switch_;
    QLabel* title_;
    GhostButton* button_ = nullptr;
};

} // namespace flurrin
