#pragma once

#include <QString>

namespace flurrin {

// Why the smart pause hides the snow.
enum class PauseReason { video, call, battery };

// The short phrase shown in the status menu, the tooltip and the main window.
QString title(PauseReason reason);

} // namespace flurrin
