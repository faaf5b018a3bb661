/*
 * Lays out a label widget and a KSwitch in one horizontal row, and both constructors end in
 * build(). The label ignores the mouse, so presses land on the row itself, which clicks the switch
 * on release. Only the switch's clicked signal is forwarded as switched, so setChecked() never
 * reports.
 */
#include "ui/kit/SwitchRow.h"

#include "ui/kit/K.h"
#include "ui/kit/KSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace flurrin {

SwitchRow::SwitchRow(const QString& text, const QFont& font, QWidget* parent)
    : QWidget(parent) {
    title_ = K::label(text, font, K::text, this, true);
    build(title_);
}

SwitchRow::SwitchRow(const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent) {
    auto* label = new QWidget(this);
    auto* lines = new QVBoxLayout(label);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    title_ = K::label(title, K::font(13.5, QFont::DemiBold), K::text, label, true);
    detail_ = K::label(detail, K::font(11.5), K::dim, label, true);
    lines->addWidget(title_);
    lines->addWidget(detail_);
    build(label);
}

void SwitchRow::build(QWidget* label) {
    // Clicks on the label reach the row, which flips the switch.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(label, 1);
    switch_ = new KSwitch(this);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &KSwitch::clicked, this, &SwitchRow::switched);
}

bool SwitchRow::isChecked() const {
    return switch_->isChecked();
}

void SwitchRow::setChecked(bool on) {
    switch_->setChecked(on);
}

void SwitchRow::setDetail(const QString& text) {
    // Null in the one-text row, where this does nothing.
    if (detail_) detail_->setText(text);
}

void SwitchRow::addBeforeSwitch(QWidget* widget) {
    // build() adds the switch last, so count() - 1 puts the new widget just before it; layout() is
    // the QHBoxLayout that build() made.
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->count() - 1, widget, 0, Qt::AlignVCenter);
}

// Presses from other buttons stay unaccepted and go on to the parent.
void SwitchRow::mousePressEvent(QMouseEvent* e) {
    // The row takes the press it will act on at the release.
    e->setAccepted(e->button() == Qt::LeftButton);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()) || !isEnabled()) return;
    switch_->click();
}

} // namespace flurrin
