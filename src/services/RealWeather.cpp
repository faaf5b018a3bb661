#include "services/RealWeather.h"

#include "foundation/Clock.h"
#include "foundation/Lang.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "platform/BoundedReply.h"
#include "services/ForecastReading.h"
#include "services/FoundPlace.h"

#include <QNetworkRequest>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin {
namespace {

constexpr int refreshMs = 30 * 60 * 1000;

void logLine(const QString& message) {
    dlog([&] { return QStringLiteral("weather: ") + message; });
}

// Why a finished reply brought no usable body; empty when it did.
QString failureOf(const BoundedReply& reply) {
    if (!reply.failure().isEmpty()) return reply.failure();
    if (reply.status() < 200 || reply.status() > 299)
        return QStringLiteral("HTTP status %1").arg(reply.status());
    return {};
}

// A coordinate as the forecast service is asked for it: three decimals (about 100 m).
QString degrees(double value) {
    return QString::number(value, 'f', 3);
}

bool contains(const QString& code, const char* word) {
    return code.contains(QLatin1String(word));
}

} // namespace

RealWeather::RealWeather(Settings& settings, RealWeatherConfig config)
    : settings_(settings)
    , config_(std::move(config)) {
    timer_.setInterval(refreshMs);
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &RealWeather::refresh);
}

RealWeather& RealWeather::shared() {
    // Deliberately never destroyed: its network manager must not outlive the application object at exit.
    static RealWeather* const instance = new RealWeather(Settings::shared());
    return *instance;
}

QString RealWeather::userAgent() const {
    return QStringLiteral("Flurrin/1.0 (+%1)").arg(config_.contact);
}

void RealWeather::start() {
    timer_.start();
    refresh();
}

QString RealWeather::coordinatesText() const {
    return degrees(settings_.cityLat()) + u',' + degrees(settings_.cityLon());
}

void RealWeather::refresh() {
    if (!settings_.realWeather() || (settings_.cityLat() == 0 && settings_.cityLon() == 0)) {
        clear();
        return;
    }
    QUrl url(config_.forecastRoot + QStringLiteral("/weatherapi/locationforecast/2.0/compact"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lat"), degrees(settings_.cityLat()));
    query.addQueryItem(QStringLiteral("lon"), degrees(settings_.cityLon()));
    url.setQuery(query);

    const QString askedFor = coordinatesText();
    request(url, [this, askedFor](const BoundedReply& reply) {
        if (const QString failure = failureOf(reply); !failure.isEmpty()) {
            logLine(QStringLiteral("forecast request failed: ") + failure);
            return;
        }
        QString problem;
        const auto reading = ForecastReading::parse(reply.body(), clock().wall(), problem);
        if (!reading) {
            logLine(QStringLiteral("forecast dropped: ") + problem);
            return;
        }
        // The user may have chosen another city while this answer was on its way.
        if (askedFor != coordinatesText()) {
            logLine(QStringLiteral("forecast dropped: it is for an earlier city"));
            return;
        }
        apply(*reading);
    });
}

void RealWeather::setCity(const QString& name, std::function<void(CitySearch)> done) {
    const quint64 search = ++searches_;
    QUrl url(config_.searchRoot + QStringLiteral("/search"));
    QUrlQuery query;
    // QUrlQuery leaves '+' as it is, which servers read as a blank: send the typed text fully encoded.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(name)));
    query.addQueryItem(QStringLiteral("format"), QStringLiteral("jsonv2"));
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("addressdetails"), QStringLiteral("1"));
    url.setQuery(query);

    request(url, [this, search, name, done = std::move(done)](const BoundedReply& reply) {
        const auto answer = [&](CitySearch result) {
            if (done) done(std::move(result));
        };
        // Found or not, an overtaken search must neither store its city nor say "not found" while the
        // newer one still runs.
        if (search != searches_) {
            logLine(QStringLiteral("city search for \"%1\" dropped: a newer search was started").arg(name));
            return answer({CitySearch::Outcome::superseded, {}});
        }
        std::optional<FoundPlace> place;
        QString problem = failureOf(reply);
        if (problem.isEmpty()) place = FoundPlace::parse(reply.body(), name, problem);
        if (!place) {
            logLine(QStringLiteral("city search for \"%1\" found nothing: %2").arg(name, problem));
            return answer({CitySearch::Outcome::notFound, {}});
        }
        settings_.setCityName(place->name);
        settings_.setCityLat(place->lat);
        settings_.setCityLon(place->lon);
        answer(CitySearch::found(settings_.cityName()));
        refresh();
    });
}

void RealWeather::request(const QUrl& url, std::function<void(const BoundedReply&)> onFinished) {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    // A child of this object, so the handler never outlives it.
    auto* reply = new BoundedReply(network_, request,
                                   {config_.largestAnswer, config_.timeoutMs, config_.deadlineMs}, this);
    reply->onFinished = [reply, onFinished = std::move(onFinished)] {
        reply->deleteLater();
        onFinished(*reply);
    };
}

void RealWeather::clear() {
    weather_.reset();
    wind_.reset();
    summary_.reset();
    cloud_.reset();
    falling_ = false;
    if (onUpdate) onUpdate();
}

void RealWeather::apply(const ForecastReading& reading) {
    const QString& code = reading.symbol;
    cloud_ = reading.cloud;
    falling_ = contains(code, "snow") || contains(code, "rain") || contains(code, "sleet");
    snowOutside_ = contains(code, "snow") || contains(code, "sleet");
    const Meaning meaning = map(code);
    weather_ = meaning.weather;
    wind_ = windAcross(reading.windFrom, reading.windSpeed);
    const QString windKmh = QString::number(std::llround(reading.windSpeed * 3.6));
    summary_ = L(u"%@: %@, %@, вітер %@ км/год", {settings_.cityName(), L(meaning.description),
                                                  temperatureText(reading.temperature), windKmh});
    if (onUpdate) onUpdate();
}

RealWeather::Meaning RealWeather::map(const QString& symbolCode) {
    QString code = symbolCode;
    code.remove(QStringLiteral("_day"))
        .remove(QStringLiteral("_night"))
        .remove(QStringLiteral("_polartwilight"));
    if (contains(code, "heavysnow") || contains(code, "heavysleet"))
        return {Weather::blizzard, QStringLiteral("сильний сніг")};
    if (contains(code, "lightsnow")) return {Weather::light, QStringLiteral("легкий сніг")};
    if (contains(code, "snow")) return {Weather::steady, QStringLiteral("сніг")};
    if (contains(code, "sleet")) return {Weather::light, QStringLiteral("мокрий сніг")};
    if (contains(code, "rain")) return {Weather::light, QStringLiteral("дощ")};
    if (contains(code, "fog")) return {Weather::light, QStringLiteral("туман")};
    if (contains(code, "clearsky") || contains(code, "fair")) return {Weather::light, QStringLiteral("ясно")};
    if (contains(code, "cloudy")) return {Weather::light, QStringLiteral("хмарно")};
    return {Weather::light, QStringLiteral("без снігу")};
}

double RealWeather::windAcross(double fromDegrees, double speed) {
    return std::clamp(-std::sin(fromDegrees * std::numbers::pi / 180.0) * speed / 12.0, -1.0, 1.0);
}

QString RealWeather::temperatureText(double celsius) {
    const long long whole = std::llround(celsius);
    return (celsius >= 0.5 ? QStringLiteral("+") : QString()) + QString::number(whole) + u'°';
}

} // namespace flurrin
