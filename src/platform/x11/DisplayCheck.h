#pragma once

#include <QString>
#include <optional>

namespace flurrin {

// Why the X11 display `display` (as in DISPLAY; null for the environment's) cannot be reached; none
// when a connection can be made. Checked before the windowing toolkit starts, which would abort.
std::optional<QString> x11DisplayUnreachable(const char* display);

} // namespace flurrin
