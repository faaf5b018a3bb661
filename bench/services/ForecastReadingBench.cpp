#include "services/ForecastReading.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

using namespace flurrin;

namespace {

// A compact document shaped like the service's: hourly entries for 60 hours, then every 6 hours up to
// ten days, each with instant details and the next hour's summary.
QByteArray fullDocument(double start) {
    QJsonArray entries;
    for (int hour = 0; hour < 240; hour += hour < 60 ? 1 : 6) {
        const QJsonObject details{{QStringLiteral("air_pressure_at_sea_level"), 1012.3},
                                  {QStringLiteral("air_temperature"), -3.2},
                                  {QStringLiteral("cloud_area_fraction"), 87.5},
                                  {QStringLiteral("relative_humidity"), 91.2},
                                  {QStringLiteral("wind_from_direction"), 90.0},
                                  {QStringLiteral("wind_speed"), 4.0}};
        const QJsonObject summary{{QStringLiteral("symbol_code"), QStringLiteral("lightsnowshowers_day")}};
        const QJsonObject data{
            {QStringLiteral("instant"), QJsonObject{{QStringLiteral("details"), details}}},
            {QStringLiteral("next_1_hours"), QJsonObject{{QStringLiteral("summary"), summary}}},
            {QStringLiteral("next_6_hours"), QJsonObject{{QStringLiteral("summary"), summary}}}};
        const auto time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(start) + hour * 3600, Qt::UTC);
        entries.append(QJsonObject{{QStringLiteral("time"), time.toString(Qt::ISODate)},
                                   {QStringLiteral("data"), data}});
    }
    const QJsonObject properties{{QStringLiteral("timeseries"), entries}};
    return QJsonDocument(QJsonObject{{QStringLiteral("properties"), properties}}).toJson();
}

// The present hour near the start of the series: the walk from the end passes nearly every entry.
void BM_ForecastParse(benchmark::State& state) {
    const double start = 1'765'000'000;
    const QByteArray body = fullDocument(start);
    state.counters["bytes"] = static_cast<double>(body.size());
    QString problem;
    for (auto _ : state)
        benchmark::DoNotOptimize(ForecastReading::parse(body, start + 1800, problem));
}
BENCHMARK(BM_ForecastParse);

} // namespace
