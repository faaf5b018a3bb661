#pragma once

#include "ui/kit/Symbol.h"

#include <QAbstractButton>
#include <QFont>
#include <QMarginsF>
#include <optional>

namespace flurrin {

// The common ground of the kit's capsule buttons: a label of an optional symbol and a text, in one
// font, inside padding; the styles paint the capsule and choose the colours.
class KButton : public QAbstractButton {
    Q_OBJECT
public:
    void setLabel(const QString& text, std::optional<Symbol> symbol);
    std::optional<Symbol> symbol() const { return symbol_; }
    // The label never takes less than `width` (the label alone, without the padding).
    void setMinimumLabelWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    KButton(const QString& text, std::optional<Symbol> symbol, const QFont& font, QMarginsF padding,
            QWidget* parent);

    // The capsule the style paints: the whole widget.
    QRectF capsule() const { return QRectF(rect()); }
    // Draws the label centred in the capsule.
    void paintLabel(QPainter& p, const QColor& color) const;
    // Dims the whole button while it is disabled.
    void applyEnabledOpacity(QPainter& p) const;

    bool hitButton(const QPoint& pos) const override;

private:
    QSizeF labelSize() const;

    std::optional<Symbol> symbol_;
    QMarginsF padding_;
    int minimumLabelWidth_ = 0;
};

} // namespace flurrin
