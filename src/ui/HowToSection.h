#pragma once

#include "ui/kit/Symbol.h"

#include <QStringList>
#include <QWidget>
#include <optional>

namespace flurrin {

// The four tiles that teach the gestures and the pause shortcut, side by side: the keys (or a symbol)
// to use, a title and a line on what happens.
class HowToSection final : public QWidget {
    Q_OBJECT
public:
    explicit HowToSection(QWidget* parent = nullptr);

    // One tile; the key captions are the keyboard's own words and are not translated.
    static QWidget* tip(const QStringList& keys, std::optional<Symbol> symbol, const QString& title,
                        const QString& text, QWidget* parent);
};

} // namespace flurrin
