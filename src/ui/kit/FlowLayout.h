#pragma once

#include <QLayout>
#include <vector>

namespace flurrin {

// Lays its widgets out left to right, centred on each line, and starts a new line when the next one
// does not fit: a row of texts that must never be cut stays whole on narrow windows or with wide
// fonts. A separator (a "·" between texts) shows only between two widgets of one line, never at a
// line's start or end.
class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    FlowLayout(int spacing, int lineSpacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addWidget(QWidget* widget, bool separator = false);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        bool separator;
    };
    // Places the items in `rect` (only measures when `place` is false) and returns the height used.
    int arrange(const QRect& rect, bool place) const;

    std::vector<Entry> items_;
    int lineSpacing_;
};

} // namespace flurrin
