#pragma once

#include <QString>

namespace flurrin {

// Hands a file or an address to the desktop's default application through xdg-open, without
// waiting for it. False when xdg-open is missing or cannot be started.
bool openWithDesktop(const QString& target);

} // namespace flurrin
