#pragma once

#include <QWidget>

namespace flurrin {

// A thin gold bar on a faint track, filled to a fraction of its width.
class ProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    // Within 0 ... 1.
    double value() const { return value_; }
    void setValue(double fraction);

    QSize sizeHint() const override { return {120, 5}; }
    QSize minimumSizeHint() const override { return {20, 5}; }

    // Draws a bar into `area`, as the widget does.
    static void paint(QPainter& p, const QRectF& area, double fraction);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double value_ = 0;
};

} // namespace flurrin
