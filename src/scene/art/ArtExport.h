#pragma once

#include <QString>

namespace flurrin {

// Writes every drawn texture and cursor as "<name>.png" into the existing `folder`, for looking at
// the art. A folder that does not exist gets nothing. False when the folder is missing or a file
// could not be written (the others are still written).
bool exportArt(const QString& folder);

} // namespace flurrin
