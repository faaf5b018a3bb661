#pragma once

#include <QByteArray>
#include <QString>

namespace flurrin {

// Replaces the file at `path` with `bytes` in one step: they are written to a temporary file beside it
// that is then renamed over it, so a reader sees the old file or the whole new one. The folder must
// exist. False, with the reason in `problem` when given, when the file was left as it was.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* problem = nullptr);

} // namespace flurrin
