#pragma once

#include <QTextStream>
#include <optional>

namespace flurrin {

// The developer switches of the launch, tested in a fixed order: the first one present prints or
// renders something and the process ends with status 0, whatever failed on the way. Returns the exit
// status when a switch was present, none otherwise. Runs before any application object exists.
std::optional<int> runDeveloperSwitch(QTextStream& out, int& argc, char** argv);

// Selects the screen saver in the preferences file that FLURRIN_WALLPAPER_STORE names, printing whether
// it was selected before, the selection's result and whether it is selected after.
void exerciseSaverStore(QTextStream& out);

// The day's phase table: 05:00 to 22:30 every half hour, at the configured place.
void printPhaseTable(QTextStream& out, double dayStart);

} // namespace flurrin
