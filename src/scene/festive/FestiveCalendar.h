#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace flurrin::FestiveCalendar {

// An evening runs from 19:00 to 05:59 of the next morning, local time, and is named by the date on
// which it began ("2025-12-24"). Hours 06:00 to 18:59 belong to no evening.
std::optional<QString> eveningSlot(const QDateTime& localTime);

// 00:00:00 to 00:01:59 on 1 January, local time: the New Year show's two minutes.
bool newYearWindow(const QDateTime& localTime);

} // namespace flurrin::FestiveCalendar
