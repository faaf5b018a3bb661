/*
 * Paints one capsule per page and maps clicks to pages. dotRect computes every dot's rectangle
 * from current_, previous_ and a progress value: widths are interpolated, so the long dot shrinks
 * on the old page and grows on the new one while the dots between them shift. slide_ runs the
 * progress from 0 to 1 and repaints on each value. Clicks are tested against the resting
 * rectangles.
 */
#include "ui/guide/PageDots.h"

#include "ui/kit/K.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace flurrin {

namespace {

constexpr double dot = 7;
constexpr double longDot = 22;
constexpr double gap = 7;
// Taller than the dots, so they are easy to hit.
constexpr int rowHeight = 18;

} // namespace

PageDots::PageDots(int count, int current, QWidget* parent)
    : QWidget(parent)
    , count_(count)
    , current_(current)
    , previous_(current) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    slide_.setStartValue(0.0);
    slide_.setEndValue(1.0);
    slide_.setDuration(220);
    slide_.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&slide_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize PageDots::sizeHint() const {
    // One long dot plus a short dot and a gap for each other page: 5 pages give 22 + 4 × 14 = 78
    // by 18.
    return {static_cast<int>(longDot + (count_ - 1) * (dot + gap)), rowHeight};
}

void PageDots::setCurrent(int page, bool animated) {
    // Setting the page it already shows starts no slide.
    if (page == current_) return;
    previous_ = current_;
    current_ = page;
    // A running slide restarts from 0 toward the new page, so an interrupted slide jumps from
    // wherever it stood.
    slide_.stop();
    if (animated) slide_.start();
    update();
}

QRectF PageDots::dotRect(int page) const {
    return dotRect(page, 1);
}

QRectF PageDots::dotRect(int page, double progress) const {
    // A dot's width runs from its old width to its new one; halfway through leaving a page, that
    // page's dot is 22 + (7 − 22) × 0.5 = 14.5 wide.
    const auto width = [&](int i) {
        const double was = i == previous_ ? longDot : dot;
        const double is = i == current_ ? longDot : dot;
        return was + (is - was) * progress;
    };
    double x = 0;
    // Each dot starts after the widths and gaps of the dots before it.
    for (int i = 0; i < page; ++i)
        x += width(i) + gap;
    return {x, (height() - dot) / 2, width(page), dot};
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double progress =
        slide_.state() == QAbstractAnimation::Running ? slide_.currentValue().toDouble() : 1;
    for (int i = 0; i < count_; ++i) {
        const QRectF r = dotRect(i, progress);
        QPainterPath capsule;
        // A radius of half the height makes round ends.
        capsule.addRoundedRect(r, dot / 2, dot / 2);
        p.fillPath(capsule, i == current_ ? K::gold : K::withOpacity(Qt::white, 0.22));
    }
}

void PageDots::mousePressEvent(QMouseEvent* e) {
    // Other buttons are left to the base class.
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    const double x = e->position().x();
    for (int i = 0; i < count_; ++i) {
        const QRectF r = dotRect(i);
        // Half the gap on each side belongs to the dot.
        if (x >= r.left() - gap / 2 && x < r.right() + gap / 2) {
            Q_EMIT picked(i);
            return;
        }
    }
}

} // namespace flurrin
