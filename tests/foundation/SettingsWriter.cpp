// A second process for the settings tests: writes `count` keys "<prefix>0", "<prefix>1", ... into the
// defaults file at `path`, one write each, starting at `startMs` (milliseconds since the epoch) so
// that two writers begin together.
#include "foundation/Defaults.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    const qint64 startMs = QByteArray(argv[4]).toLongLong();

    flurrin::Defaults defaults(path);
    while (QDateTime::currentMSecsSinceEpoch() < startMs)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    for (int i = 0; i < count; ++i)
        defaults.set(prefix + QString::number(i), i);
    return 0;
}
