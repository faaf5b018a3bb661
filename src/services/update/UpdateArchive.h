#pragma once

#include <QString>

namespace flurrin {

// Unpacks an update archive (a .tar.gz of one application folder) into `destination`, which must
// exist. Every entry must lie inside the folder named `top`; only folders, regular files and
// symbolic links that point inside `top` are accepted, and nothing is written through a link.
// Returns false with the reason in `problem` at the first refused entry or error; what was
// unpacked before it stays in `destination`.
bool unpackUpdateArchive(const QString& archive, const QString& destination, const QString& top,
                         QString& problem);

} // namespace flurrin
