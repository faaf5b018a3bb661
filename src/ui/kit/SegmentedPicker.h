#pragma once

#include <QStringList>
#include <QWidget>

namespace flurrin {

// A row of segments, one of them chosen: a capsule track with the chosen segment lit. A value that is
// no segment's shows none chosen. `picked` reports the user's choice; setValue() shows a value without
// reporting it.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    // Segment i stands for the value i.
    explicit SegmentedPicker(const QStringList& labels, QWidget* parent = nullptr);

    int value() const { return value_; }
    void setValue(int value);
    const QStringList& labels() const { return labels_; }
    // The segment under `pos`, or -1.
    int segmentAt(const QPoint& pos) const;
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(int value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void pick(int index);

    QStringList labels_;
    int value_ = -1;
    int pressed_ = -1;
};

} // namespace flurrin
