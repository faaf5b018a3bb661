#pragma once

#include "ui/kit/KButton.h"

namespace flurrin {

// A button that is only its label: a symbol and a text in one colour, without a capsule.
class PlainButton final : public KButton {
    Q_OBJECT
public:
    PlainButton(const QString& text, std::optional<Symbol> symbol, const QFont& font, const QColor& color,
                QWidget* parent = nullptr);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* e) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QColor color_;
};

} // namespace flurrin
