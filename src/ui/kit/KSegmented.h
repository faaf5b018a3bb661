#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

namespace flurrin {

// A row of segments of which at most one is chosen: a dark capsule with the chosen segment raised in
// a lighter one. `picked` reports the user's choices (a click or the arrow keys); setSelected() shows
// a value without reporting it. The segments share the width the widget is given.
class KSegmented : public QWidget {
    Q_OBJECT
public:
    explicit KSegmented(const QStringList& segments, QWidget* parent = nullptr);

    const QStringList& segments() const { return segments_; }
    std::optional<int> selected() const { return selected_; }
    // Shows `index` as chosen; none or an index outside the segments shows none.
    void setSelected(std::optional<int> index);
    // The segment under `pos`, or none outside the widget.
    std::optional<int> segmentAt(QPoint pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QRectF segmentRect(int index) const;
    void pick(int index);

    QStringList segments_;
    std::optional<int> selected_;
};

} // namespace flurrin
