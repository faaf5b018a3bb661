/*
 * Builds a section as a column with a gap of 12: a header row with a 15-point gold symbol and a
 * 19-point serif title, pushed left by a stretch, and then the content widget, which the column's
 * layout reparents to the section.
 */
#include "ui/kit/KSection.h"

#include "ui/kit/K.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace flurrin {

KSection::KSection(const QString& title, Symbol symbol, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* head = new QHBoxLayout;
    head->setSpacing(8);
    head->addWidget(new SymbolView(symbol, 15, K::gold, this));
    head->addWidget(K::label(title, K::serif(19), K::text, this));
    head->addStretch();
    column->addLayout(head);
    column->addWidget(content);
}

} // namespace flurrin
