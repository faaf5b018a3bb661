#pragma once

#include <QWidget>

class QPainter;

namespace flurrin {

// Two snowy hills, back and front, filling the foot of a header. Clicks pass through.
class SnowHills final : public QWidget {
    Q_OBJECT
public:
    explicit SnowHills(QWidget* parent = nullptr);

    // Draws the hills into `area` (y down). Nothing shows in an area without height.
    static void paint(QPainter& p, const QRectF& area);

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace flurrin
