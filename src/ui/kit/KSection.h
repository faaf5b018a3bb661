#pragma once

#include "ui/kit/Symbol.h"

#include <QWidget>

namespace flurrin {

// A titled part of the main window: a gold symbol and a serif title above the content. The title is
// shown as given (already translated).
class KSection final : public QWidget {
    Q_OBJECT
public:
    KSection(const QString& title, Symbol symbol, QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }

private:
    QWidget* content_;
};

} // namespace flurrin
