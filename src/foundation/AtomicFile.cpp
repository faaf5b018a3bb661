#include "foundation/AtomicFile.h"

#include <QSaveFile>

namespace flurrin {

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* problem) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return true;
    if (problem) *problem = file.errorString();
    return false;
}

} // namespace flurrin
