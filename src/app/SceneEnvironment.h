#pragma once

#include "scene/SceneSwitches.h"

#include <QProcessEnvironment>
#include <optional>
#include <string_view>

namespace flurrin {

// The snow scene's developer switches as the environment `env` sets them. A flag is on when its
// variable is present, whatever its value (an empty one counts). The application decodes them once,
// at start-up, and every scene it makes shares the result (and so the one simulated absence).
SceneSwitches sceneSwitches(const QProcessEnvironment& env);

// A finite decimal number spelling the whole of `text`; none otherwise.
std::optional<double> decimalNumber(std::string_view text);

} // namespace flurrin
