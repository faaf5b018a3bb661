#pragma once

#include "ui/WindowDragArea.h"

class QLabel;

namespace flurrin {

class VeltaModel;

// The main window's top bar: contact on the left, the guide and the language menu on the right, the
// name in the middle. Its empty parts move and maximise the window like a title bar.
class TopBar final : public WindowDragArea {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;

    explicit TopBar(VeltaModel& m, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QLabel* title_;
};

} // namespace flurrin
