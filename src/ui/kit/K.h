#pragma once

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QString>

class QLabel;
class QWidget;

// The windows' shared look: colours, fonts and labels, each written once. The windows are always dark.
namespace flurrin::K {

// Background of the main window and the guide.
inline const QColor bg = QColor::fromRgbF(0.039f, 0.051f, 0.094f);
// Card fill and the hairline borders of cards, tiles and ghost buttons.
inline const QColor card = QColor::fromRgbF(1, 1, 1, 0.045f);
inline const QColor stroke = QColor::fromRgbF(1, 1, 1, 0.09f);
// Primary and secondary text (the secondary also marks what is inactive).
inline const QColor text = QColor::fromRgbF(0.95f, 0.96f, 0.98f);
inline const QColor dim = QColor::fromRgbF(0.63f, 0.67f, 0.76f);
// The warm accent (gold buttons, section symbols, highlights) and the cool one (banners, tips, tiles).
inline const QColor gold = QColor::fromRgbF(0.91f, 0.76f, 0.48f);
inline const QColor ice = QColor::fromRgbF(0.62f, 0.77f, 1.0f);
// The header's night gradient, top and bottom.
inline const QColor nightTop = QColor::fromRgbF(0.035f, 0.055f, 0.13f);
inline const QColor nightBottom = QColor::fromRgbF(0.12f, 0.19f, 0.36f);
// The headers' night sky: a gradient from nightTop at the top down to nightBottom at `height`.
QLinearGradient nightSky(double height);

// The status dot and other signs that all is well.
inline const QColor liveGreen = QColor::fromRgbF(0.45f, 0.9f, 0.62f);

// `color` at `opacity` (0 ... 1) of its own alpha.
QColor withOpacity(QColor color, double opacity);

// The interface font at `size` logical pixels (the sizes of the windows are written in them).
QFont font(double size, QFont::Weight weight = QFont::Normal);
// The serif font for titles.
QFont serif(double size, QFont::Weight weight = QFont::DemiBold);

// A label of plain text (never rich text: labels also show outside text) in `font` and `color`.
// Wrapped labels take the width they are given and grow to their full height.
QLabel* label(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr,
              bool wrapped = false);
// Changes a kit label's colour.
void setLabelColor(QLabel& label, const QColor& color);

// The dark palette of the windows and their menus.
void applyDarkPalette(QWidget& widget);

} // namespace flurrin::K
