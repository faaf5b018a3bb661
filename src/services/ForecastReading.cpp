#include "services/ForecastReading.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <limits>

namespace flurrin {
namespace {

// Seconds since 1970 of an entry's "time"; an entry without a readable time counts as lying in the
// distant future, so it is never the present one.
double entryTime(const QJsonObject& entry) {
    const QDateTime time = QDateTime::fromString(entry.value(QLatin1String("time")).toString(), Qt::ISODate);
    if (!time.isValid()) return std::numeric_limits<double>::infinity();
    return static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0;
}

// Reads one detail into `out`. An absent detail keeps the default already in `out`; one of another
// type, not finite or outside [lo, hi] makes the entry unusable (the later integer conversions rely on
// the range).
bool readDetail(const QJsonObject& details, const char* key, double lo, double hi, double& out,
                QString& problem) {
    const QJsonValue value = details.value(QLatin1String(key));
    if (value.isUndefined()) return true;
    if (!value.isDouble()) {
        problem = QStringLiteral("%1 is not a number").arg(QLatin1String(key));
        return false;
    }
    const double v = value.toDouble();
    if (!std::isfinite(v) || v < lo || v > hi) {
        problem = QStringLiteral("%1 is out of range").arg(QLatin1String(key));
        return false;
    }
    out = v;
    return true;
}

} // namespace

std::optional<ForecastReading> ForecastReading::parse(const QByteArray& body, double now, QString& problem) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        problem = QStringLiteral("the answer is not JSON (%1)").arg(error.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        problem = QStringLiteral("the answer is not a JSON object");
        return std::nullopt;
    }
    const QJsonValue properties = document.object().value(QLatin1String("properties"));
    const QJsonValue series = properties.toObject().value(QLatin1String("timeseries"));
    if (!properties.isObject() || !series.isArray()) {
        problem = QStringLiteral("no properties.timeseries array");
        return std::nullopt;
    }
    const QJsonArray entries = series.toArray();
    if (entries.isEmpty()) {
        problem = QStringLiteral("the timeseries is empty");
        return std::nullopt;
    }
    if (!std::all_of(entries.begin(), entries.end(), [](const QJsonValue& v) { return v.isObject(); })) {
        problem = QStringLiteral("a timeseries entry is not an object");
        return std::nullopt;
    }

    // Entries come in ascending time: the last one not later than now is the present hour's.
    qsizetype chosen = 0;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (entryTime(entries.at(i).toObject()) <= now) {
            chosen = i;
            break;
        }
    }

    const QJsonValue data = entries.at(chosen).toObject().value(QLatin1String("data"));
    const QJsonValue instant = data.toObject().value(QLatin1String("instant"));
    const QJsonValue details = instant.toObject().value(QLatin1String("details"));
    if (!data.isObject() || !instant.isObject() || !details.isObject()) {
        problem = QStringLiteral("the present entry has no data.instant.details object");
        return std::nullopt;
    }

    ForecastReading reading;
    const QJsonObject d = details.toObject();
    double cloudPercent = 50;
    // Ranges wide enough for any weather on Earth.
    if (!readDetail(d, "air_temperature", -150, 150, reading.temperature, problem) ||
        !readDetail(d, "wind_speed", 0, 500, reading.windSpeed, problem) ||
        !readDetail(d, "wind_from_direction", -3600, 3600, reading.windFrom, problem) ||
        !readDetail(d, "cloud_area_fraction", 0, 100, cloudPercent, problem))
        return std::nullopt;
    reading.cloud = cloudPercent / 100.0;

    reading.symbol = data.toObject()
                         .value(QLatin1String("next_1_hours"))
                         .toObject()
                         .value(QLatin1String("summary"))
                         .toObject()
                         .value(QLatin1String("symbol_code"))
                         .toString();
    return reading;
}

} // namespace flurrin
