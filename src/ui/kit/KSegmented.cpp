/*
 * Draws and drives a segmented chooser. segmentRect() splits the track inside a 2-pixel inset into
 * equal widths, and both hit testing and painting go through it, so what is drawn and what is
 * clicked agree. User input goes through pick(), which selects through setSelected() and emits
 * `picked` only when the choice changed; setSelected() alone never emits. The preferred width
 * gives each segment room for the widest text plus padding.
 */
#include "ui/kit/KSegmented.h"

#include "ui/kit/K.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace flurrin {

namespace {

constexpr double inset = 2;
constexpr double padX = 12;
constexpr double rowHeight = 26;

} // namespace

KSegmented::KSegmented(const QStringList& segments, QWidget* parent)
    : QWidget(parent)
    , segments_(segments) {
    setFont(K::font(12, QFont::Medium));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KSegmented::setSelected(std::optional<int> index) {
    // An index out of range clears the selection rather than being clamped.
    if (index && (*index < 0 || *index >= segments_.size())) index.reset();
    if (index == selected_) return;
    selected_ = index;
    update();
}

QSize KSegmented::sizeHint() const {
    const QFontMetricsF m(font());
    double widest = 0;
    for (const QString& s : segments_)
        widest = std::max(widest, m.horizontalAdvance(s));
    const auto n = static_cast<double>(segments_.size());
    // Example: three segments whose widest text is 40 give ceil(3 × (40 + 24) + 4) = 196 wide and
    // 26 high.
    return {static_cast<int>(std::ceil(n * (widest + 2 * padX) + 2 * inset)), static_cast<int>(rowHeight)};
}

QRectF KSegmented::segmentRect(int index) const {
    const QRectF track = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // The maximum with 1 avoids a division by zero when there are no segments.
    const double w = track.width() / std::max<qsizetype>(segments_.size(), 1);
    return {track.left() + index * w, track.top(), w, track.height()};
}

std::optional<int> KSegmented::segmentAt(QPoint pos) const {
    for (int i = 0; i < segments_.size(); ++i)
        if (segmentRect(i).contains(pos)) return i;
    return std::nullopt;
}

void KSegmented::pick(int index) {
    // Compared before setSelected() changes selected_.
    const bool changed = selected_ != index;
    setSelected(index);
    if (changed) Q_EMIT picked(index);
}

void KSegmented::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    if (const auto i = segmentAt(e->position().toPoint())) pick(*i);
}

void KSegmented::keyPressEvent(QKeyEvent* e) {
    const int step = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0 || segments_.isEmpty()) return QWidget::keyPressEvent(e);
    // With nothing selected, Right starts before the first segment and so picks it, and Left
    // starts past the end and so picks the last. The clamp stops the arrows at the ends: Right on
    // the last of three picks index 2 again, which emits nothing.
    const int from = selected_.value_or(step > 0 ? -1 : static_cast<int>(segments_.size()));
    pick(std::clamp(from + step, 0, static_cast<int>(segments_.size()) - 1));
}

void KSegmented::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.45);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath track;
    track.addRoundedRect(outer, 7, 7);
    p.fillPath(track, K::withOpacity(Qt::white, 0.06));
    p.setPen(QPen(K::stroke, 1));
    p.drawPath(track);
    p.setFont(font());
    for (int i = 0; i < segments_.size(); ++i) {
        const QRectF r = segmentRect(i);
        const bool chosen = selected_ == i;
        if (chosen) {
            QPainterPath raised;
            raised.addRoundedRect(r, 5.5, 5.5);
            p.fillPath(raised, K::withOpacity(Qt::white, 0.2));
        } else if (i > 0 && selected_ != i - 1) {
            // A hairline between two segments that are not chosen.
            p.setPen(QPen(K::stroke, 1));
            p.drawLine(QPointF(r.left(), r.top() + 5), QPointF(r.left(), r.bottom() - 5));
        }
        p.setPen(chosen ? K::text : K::dim);
        p.drawText(r, Qt::AlignCenter, segments_[i]);
    }
}

} // namespace flurrin
