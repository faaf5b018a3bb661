#include "ui/kit/K.h"

#include <QLabel>
#include <QPalette>
#include <QSizePolicy>
#include <QWidget>

namespace flurrin::K {

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QLinearGradient nightSky(double height) {
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, nightTop);
    sky.setColorAt(1, nightBottom);
    return sky;
}

QFont font(double size, QFont::Weight weight) {
    QFont f;
    // Qt's logical resolution is 96 points per 72: a logical pixel is three quarters of a point.
    f.setPointSizeF(size * 0.75);
    f.setWeight(weight);
    return f;
}

QFont serif(double size, QFont::Weight weight) {
    QFont f = font(size, weight);
    f.setFamilies({QStringLiteral("serif")});
    f.setStyleHint(QFont::Serif);
    return f;
}

QLabel* label(const QString& content, const QFont& font, const QColor& color, QWidget* parent, bool wrapped) {
    auto* l = new QLabel(content, parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    setLabelColor(*l, color);
    if (wrapped) {
        l->setWordWrap(true);
        // Laid out by its height for the width it gets: without that a layout gives it the height of a
        // squarer text block, two to four lines, however short the text.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        l->setSizePolicy(policy);
    }
    return l;
}

void setLabelColor(QLabel& label, const QColor& color) {
    QPalette p = label.palette();
    p.setColor(QPalette::WindowText, color);
    label.setPalette(p);
}

void applyDarkPalette(QWidget& widget) {
    QPalette p = widget.palette();
    p.setColor(QPalette::Window, bg);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor::fromRgbF(0.07f, 0.085f, 0.14f));
    p.setColor(QPalette::AlternateBase, nightTop);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, nightTop);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, withOpacity(gold, 0.85));
    p.setColor(QPalette::HighlightedText, QColor::fromRgbF(0.15f, 0.1f, 0.03f));
    p.setColor(QPalette::ToolTipBase, nightTop);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Disabled, QPalette::WindowText, withOpacity(text, 0.45));
    p.setColor(QPalette::Disabled, QPalette::Text, withOpacity(text, 0.45));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, withOpacity(text, 0.45));
    widget.setPalette(p);
}

} // namespace flurrin::K
