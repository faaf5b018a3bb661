#pragma once

#include <QWidget>

class QLabel;

namespace flurrin {

class KSwitch;

// A switch at the trailing end of a row, after its label (a text, or a title over a line of detail).
// A click on the label flips the switch as well. `switched(bool)` reports the user's changes;
// setChecked() shows a value without reporting it.
class SwitchRow final : public QWidget {
    Q_OBJECT
public:
    // A one-text label in `font` (wrapped when it does not fit).
    SwitchRow(const QString& text, const QFont& font, QWidget* parent = nullptr);
    // A title (13.5 semibold) over a detail line (11.5, dim); setDetail() changes the line.
    SwitchRow(const QString& title, const QString& detail, QWidget* parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    void setDetail(const QString& text);
    KSwitch& toggle() const { return *switch_; }
    QLabel& title() const { return *title_; }
    // The row's content between the label and the switch (a button, for one).
    void addBeforeSwitch(QWidget* widget);

Q_SIGNALS:
    void switched(bool on);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void build(QWidget* label);

    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    KSwitch* switch_ = nullptr;
};

} // namespace flurrin
