#pragma once

#include <QTextStream>
#include <optional>

namespace flurrin {

// The developer switches of the launch, tested in a fixed order: the first one present prints or
// renders something and the process ends: status 0, or 1 after a line on standard error saying why
// the switch could not render, write or select. Returns the exit status when a switch was present,
// none otherwise. Runs before any application object exists.
std::optional<int> runDeveloperSwitch(QTextStream& out, int& argc, char** argv);

// Selects the screen saver in the preferences file that FLURRIN_WALLPAPER_STORE names, printing whether
// it was selected before, the selection's result and whether it is selected after. Returns the
// selection's result.
bool exerciseSaverStore(QTextStream& out);

// VELTA_SNAPSHOT_H read as the main window picture's height in points: a number from 1 to 20000,
// rounded; anything else gives 1500.
int snapshotHeight(const QString& text);

// The day's phase table: 05:00 to 22:30 every half hour, at the configured place.
void printPhaseTable(QTextStream& out, double dayStart);

} // namespace flurrin
