#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace flurrin {

// The values of one forecast entry that the real weather uses.
struct ForecastReading {
    double cloud = 0.5;     // cloud cover, 0 ... 1
    QString symbol;         // the next hour's symbol code, empty when the entry names none
    double temperature = 0; // degrees Celsius
    double windSpeed = 0;   // metres per second
    double windFrom = 0;    // degrees, the direction the wind comes from

    // Reads a compact forecast document and takes the entry for `now` (seconds since 1970 UTC): the
    // last entry not later than now, else the first. Absent when the document is unusable; then
    // `problem` says why.
    static std::optional<ForecastReading> parse(const QByteArray& body, double now, QString& problem);
};

} // namespace flurrin
