#pragma once

#include <QString>

namespace flurrin {

// Compares two dotted version texts: -1 when `a` is older than `b`, 0 when equal, 1 when newer.
// Empty pieces are dropped, a piece that is not a whole number counts as 0 and a missing position
// counts as 0: 1.10 is newer than 1.9, 1.2 equals 1.2.0 and 1.2b equals 1.0.
int compareVersions(const QString& a, const QString& b);

// True for one to four whole numbers of at most nine digits joined by single dots ("1", "1.2.10"):
// the only version texts that may become part of a file name or an address.
bool isPlainVersion(const QString& version);

} // namespace flurrin
