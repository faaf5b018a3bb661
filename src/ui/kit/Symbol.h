#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace flurrin {

// The small line icons of the windows, drawn in code. Filled ones leave their inner marks open, so the
// background shows through.
enum class Symbol {
    arrowClockwiseCircleFill,
    arrowDownCircle,
    arrowDownCircleFill,
    arrowUpLeftAndArrowDownRight,
    battery25,
    battery75,
    checkmarkCircleFill,
    checkmarkSealFill,
    chevronDown,
    circle,
    cloudSnow,
    cursorarrowClick2,
    envelope,
    exclamationmarkTriangleFill,
    faceSmiling,
    gearshape,
    gearshapeFill,
    globe,
    handDraw,
    handPointUpLeft,
    handTap,
    lightbulbFill,
    macwindow,
    pauseFill,
    photo,
    playRectangleFill,
    questionmarkCircle,
    sliderHorizontal3,
    snowflake,
    sparkle,
    sparkles,
    sparklesTv,
    squareGrid2x2,
    trash,
    videoFill,
    wifi,
    xmark,
};

// Draws `symbol` in `color`, centred in the square of side min(width, height) inside `box`.
void paintSymbol(QPainter& p, Symbol symbol, const QRectF& box, const QColor& color);

// One symbol as a widget of a fixed square size; mouse events pass through to what lies beneath.
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(Symbol symbol, double size, const QColor& color, QWidget* parent = nullptr);

    Symbol symbol() const { return symbol_; }
    void setSymbol(Symbol symbol);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Symbol symbol_;
    QColor color_;
};

} // namespace flurrin
