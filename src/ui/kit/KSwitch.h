#pragma once

#include <QAbstractButton>

namespace flurrin {

// An on/off switch: a capsule track, gold while on, with a white knob. `clicked(bool)` reports the
// user's changes; setChecked() shows a value without reporting it.
class KSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit KSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {38, 22}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace flurrin
