#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// Why the smart pause hides the snow.
enum class PauseReason { video, call, battery };

// The short phrase shown in the status menu, the tooltip and the main window.
QString title(PauseReason reason);
// The main window's headline while the smart pause hides the snow.
QString headline(PauseReason reason);
// When the snow comes back, for the main window; the general text without a reason.
QString comesBack(std::optional<PauseReason> reason);

} // namespace flurrin
