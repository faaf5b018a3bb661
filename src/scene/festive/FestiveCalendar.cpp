#include "scene/festive/FestiveCalendar.h"

namespace flurrin::FestiveCalendar {

std::optional<QString> eveningSlot(const QDateTime& localTime) {
    const int hour = localTime.time().hour();
    if (hour >= 6 && hour <= 18) return std::nullopt;
    QDate d = localTime.date();
    if (hour <= 5) {
        // The small hours belong to the evening before; an invalid date stays as it was.
        const QDate before = d.addDays(-1);
        if (before.isValid()) d = before;
    }
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

bool newYearWindow(const QDateTime& localTime) {
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    return d.month() == 1 && d.day() == 1 && t.hour() == 0 && t.minute() < 2;
}

} // namespace flurrin::FestiveCalendar
