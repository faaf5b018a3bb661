/*
 * Arranges widgets in wrapped lines. arrange() walks the entries once, gathering each line's items
 * with their x positions, and closes the line when the next widget would overflow, centring its
 * items vertically on the tallest. heightForWidth() uses the same walk to measure only and
 * setGeometry() uses it to place, so the measured height matches what is placed. A separator entry
 * waits for the next widget on its line; one that would begin or end a line is moved off to the
 * left instead. The layout owns its items and deletes them.
 */
#include "ui/kit/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace flurrin {

namespace {

// How far beyond the layout's left edge a dropped separator is moved, on top of its own width.
constexpr int farAway = 10000;

} // namespace

FlowLayout::FlowLayout(int spacing, int lineSpacing, QWidget* parent)
    : QLayout(parent)
    , lineSpacing_(lineSpacing) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

// Deletes the item wrappers still held. takeAt() removes an item from items_ before returning it,
// so its caller then owns it.
FlowLayout::~FlowLayout() {
    for (const Entry& e : items_)
        delete e.item;
}

void FlowLayout::addWidget(QWidget* widget, bool separator) {
    // Makes the widget a child of the layout's widget before it is wrapped as an item.
    addChildWidget(widget);
    items_.push_back({new QWidgetItem(widget), separator});
    invalidate();
}

// Items added through the generic QLayout interface are never separators.
void FlowLayout::addItem(QLayoutItem* item) {
    items_.push_back({item, false});
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return items_[static_cast<std::size_t>(index)].item;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)].item;
    items_.erase(items_.begin() + index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const {
    // Measures only: the rectangle's zero height does not matter, because arrange() counts lines
    // down from the top.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const {
    // The widest single widget: anything narrower would cut it.
    QSize size;
    for (const Entry& e : items_)
        if (!e.item->isEmpty() && !e.separator) size = size.expandedTo(e.item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const {
    // Everything on one line.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const Entry& e : items_) {
        if (e.item->isEmpty()) continue;
        // Separators are counted here like any widget, so the hint is the width with every
        // separator shown.
        width += e.item->sizeHint().width() + (first ? 0 : spacing());
        height = std::max(height, e.item->sizeHint().height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect& rect, bool place) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Placed {
        QLayoutItem* item;
        int x;
    };
    std::vector<Placed> line;
    std::vector<QLayoutItem*> dropped; // separators at a line's edge
    int y = area.top();
    int lineHeight = 0;
    int x = area.left();
    // A separator that follows a widget of the current line, waiting for the next widget to decide
    // whether it is placed.
    QLayoutItem* pendingSeparator = nullptr;
    const auto endLine = [&] {
        if (place)
            for (const Placed& p : line) {
                const QSize s = p.item->sizeHint();
                p.item->setGeometry(QRect(QPoint(p.x, y + (lineHeight - s.height()) / 2), s));
            }
        if (!line.empty()) y += lineHeight + lineSpacing_;
        line.clear();
        lineHeight = 0;
        x = area.left();
    };
    for (const Entry& e : items_) {
        if (e.item->isEmpty()) continue;
        if (e.separator) {
            // Placed only together with the widget after it.
            if (pendingSeparator) dropped.push_back(pendingSeparator);
            // A separator at the start of a line is dropped at once.
            pendingSeparator = line.empty() ? nullptr : e.item;
            if (line.empty()) dropped.push_back(e.item);
            continue;
        }
        const QSize s = e.item->sizeHint();
        const int separatorWidth = pendingSeparator ? pendingSeparator->sizeHint().width() + spacing() : 0;
        // The fit test counts the pending separator. Example: in an area 200 wide (right edge
        // 199), with x at 150, a separator of 6 plus spacing 8 and a widget 40 wide give 204,
        // which is more than 200, so the line closes and the separator is dropped.
        if (!line.empty() && x + separatorWidth + s.width() > area.right() + 1) {
            if (pendingSeparator) dropped.push_back(pendingSeparator);
            pendingSeparator = nullptr;
            endLine();
        }
        if (pendingSeparator) {
            line.push_back({pendingSeparator, x});
            lineHeight = std::max(lineHeight, pendingSeparator->sizeHint().height());
            x += pendingSeparator->sizeHint().width() + spacing();
            pendingSeparator = nullptr;
        }
        line.push_back({e.item, x});
        lineHeight = std::max(lineHeight, s.height());
        x += s.width() + spacing();
    }
    // A separator after the last widget is never placed.
    if (pendingSeparator) dropped.push_back(pendingSeparator);
    endLine();
    // A separator left out goes beyond the left edge, where its parent shows nothing. (Hiding it would
    // take it out of the next arrangement.)
    if (place)
        for (QLayoutItem* item : dropped)
            if (QWidget* w = item->widget()) w->move(rect.left() - w->width() - farAway, area.top());
    // Takes off the spacing added after the last line; if nothing was placed, y is still at the
    // top and the height used is 0. From the example above: 48 − 6 = 42 = 20 + 6 + 16.
    const int used = y - area.top() - (y > area.top() ? lineSpacing_ : 0);
    const QMargins m = contentsMargins();
    return used + m.top() + m.bottom();
}

} // namespace flurrin
