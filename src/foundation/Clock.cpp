#include "foundation/Clock.h"

#include <QDateTime>
#include <cmath>
#include <ctime>

namespace flurrin {
namespace {

double secondsOf(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

SystemClock systemClock;
Clock* current = &systemClock;

} // namespace

double SystemClock::media() const {
    return secondsOf(CLOCK_MONOTONIC);
}
double SystemClock::wall() const {
    return secondsOf(CLOCK_REALTIME);
}

Clock& clock() {
    return *current;
}
void setClock(Clock* replacement) {
    current = replacement ? replacement : &systemClock;
}

QDateTime localDateTime(double wallSeconds) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(wallSeconds * 1000)));
}

} // namespace flurrin
