#pragma once

#include <QTextStream>
#include <optional>

namespace flurrin {

// The developer switches of the launch: each one prints or renders something and then the process
// ends with status 0. Returns the exit status when a switch was present, none otherwise.
std::optional<int> runDeveloperSwitch(QTextStream& out);

// The day's phase table: 05:00 to 22:30 every half hour, at the configured place.
void printPhaseTable(QTextStream& out, double dayStart);

} // namespace flurrin
