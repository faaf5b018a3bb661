#pragma once

#include <QIcon>

class QWidget;

// What the application's own windows share: their icon and where they first appear.
namespace flurrin::TopLevel {

// The application's icon at the sizes window managers and task bars ask for.
QIcon icon();
// Centres `window` at its current size in the primary display's free area.
void centre(QWidget& window);

} // namespace flurrin::TopLevel
