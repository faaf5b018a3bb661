/*
 * Draws labelled segments side by side on a capsule track and turns mouse clicks and arrow keys
 * into choices. All geometry comes from segmentRect(), which both painting and segmentAt() use, so
 * what is drawn and what is hit always agree. A press only records pressed_ and lights that
 * segment; the choice is made on release over the same segment, through pick(). pick() shows the
 * value and then emits picked, even when the value did not change.
 */
#include "ui/kit/SegmentedPicker.h"

#include "ui/kit/K.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace flurrin {

namespace {

// inset keeps the segments off the track's edge; padX and padY pad each label inside its segment
// for sizeHint().
constexpr int inset = 2;
constexpr int padX = 12;
constexpr int padY = 5;

} // namespace

SegmentedPicker::SegmentedPicker(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
    , labels_(labels) {
    setFont(K::font(12, QFont::Medium));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void SegmentedPicker::setValue(int value) {
    if (value == value_) return;
    value_ = value;
    update();
}

QSize SegmentedPicker::sizeHint() const {
    const QFontMetrics m(font());
    int widest = 0;
    for (const QString& l : labels_)
        widest = std::max(widest, m.horizontalAdvance(l));
    const auto n = static_cast<int>(labels_.size());
    // Every segment is sized for the widest label, so all are equal: three labels at most 40 px
    // wide give 3 × 64 + 4 = 196 px. With no labels only the insets remain.
    return {n * (widest + 2 * padX) + 2 * inset, m.height() + 2 * padY + 2 * inset};
}

QRect SegmentedPicker::segmentRect(int index) const {
    const auto n = static_cast<int>(labels_.size());
    if (index < 0 || index >= n) return {};
    const QRect inner = rect().adjusted(inset, inset, -inset, -inset);
    // Equal segments; the last one takes what division leaves over.
    const int left = inner.left() + inner.width() * index / n;
    const int right = inner.left() + inner.width() * (index + 1) / n;
    return {left, inner.top(), right - left, inner.height()};
}

int SegmentedPicker::segmentAt(const QPoint& pos) const {
    for (int i = 0; i < labels_.size(); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return -1;
}

void SegmentedPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    // Inset by half a pixel, so the one-pixel outline falls on whole pixels and its outer half is
    // not clipped at the widget's edge.
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(shape, K::withOpacity(Qt::white, 0.06));
    p.setPen(QPen(K::stroke, 1));
    p.drawPath(shape);
    p.setFont(font());
    for (int i = 0; i < labels_.size(); ++i) {
        const QRectF segment(segmentRect(i));
        const bool chosen = i == value_;
        if (chosen || i == pressed_) {
            QPainterPath lit;
            lit.addRoundedRect(segment, segment.height() / 2, segment.height() / 2);
            p.fillPath(lit, chosen ? K::withOpacity(K::gold, 0.9) : K::withOpacity(Qt::white, 0.1));
        }
        p.setPen(chosen ? QColor::fromRgbF(0.15f, 0.1f, 0.03f) : K::text);
        p.drawText(segment, Qt::AlignCenter, labels_.at(i));
    }
}

void SegmentedPicker::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    pressed_ = segmentAt(e->position().toPoint());
    update();
}

void SegmentedPicker::mouseReleaseEvent(QMouseEvent* e) {
    // pressed_ is cleared whatever the button or place, so the pressed highlight never outlives
    // the release.
    const int pressed = std::exchange(pressed_, -1);
    update();
    if (e->button() == Qt::LeftButton && pressed >= 0 && pressed == segmentAt(e->position().toPoint()))
        pick(pressed);
}

void SegmentedPicker::keyPressEvent(QKeyEvent* e) {
    const auto n = static_cast<int>(labels_.size());
    // From no choice (-1) both arrows pick segment 0; at either end the arrow picks the same
    // segment again, which still emits picked.
    if (e->key() == Qt::Key_Left && n > 0)
        pick(std::clamp(value_ - 1, 0, n - 1));
    else if (e->key() == Qt::Key_Right && n > 0)
        pick(std::clamp(value_ + 1, 0, n - 1));
    else
        QWidget::keyPressEvent(e);
}

void SegmentedPicker::pick(int index) {
    setValue(index);
    Q_EMIT picked(index);
}

} // namespace flurrin
