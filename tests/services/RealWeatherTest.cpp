#include "services/RealWeather.h"

#include "foundation/Defaults.h"
#include "foundation/Lang.h"
#include "foundation/Settings.h"
#include "services/LogCapture.h"
#include "support/EventLoop.h"
#include "support/HttpTestServer.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

using namespace flurrin;
using namespace flurrin::test;

namespace {

const QString forecastPath = QStringLiteral("/weatherapi/locationforecast/2.0/compact");

QString dataFile(const char* name) {
    return QStringLiteral(FLURRIN_TEST_DATA "/weather/") + QLatin1String(name);
}

// A compact document with one entry at 05:00 (the present hour of the tests' clock).
QByteArray compactDocument(const QJsonObject& details, const QString& symbol = QString()) {
    QJsonObject data{{QStringLiteral("instant"), QJsonObject{{QStringLiteral("details"), details}}}};
    if (!symbol.isEmpty()) {
        data.insert(
            QStringLiteral("next_1_hours"),
            QJsonObject{{QStringLiteral("summary"), QJsonObject{{QStringLiteral("symbol_code"), symbol}}}});
    }
    const QJsonObject entry{{QStringLiteral("time"), QStringLiteral("2025-12-06T05:00:00Z")},
                            {QStringLiteral("data"), data}};
    const QJsonObject properties{{QStringLiteral("timeseries"), QJsonArray{entry}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("properties"), properties}}).toJson();
}

// Switches the interface language for one test.
class LanguageGuard {
public:
    explicit LanguageGuard(Lang lang)
        : previous_(currentLang()) {
        setLanguage(lang);
    }
    ~LanguageGuard() { setLanguage(previous_); }

private:
    Lang previous_;
};

// The fields a reader sees, to compare before and after.
struct Seen {
    std::optional<Weather> weather;
    std::optional<double> wind;
    std::optional<QString> summary;
    std::optional<double> cloud;
    bool falling;
    bool snowOutside;
    bool operator==(const Seen&) const = default;
};

class RealWeatherTest : public ::testing::Test {
protected:
    RealWeatherTest() {
        RealWeatherConfig config;
        config.forecastRoot = server.root();
        config.searchRoot = server.root();
        config.contact = QStringLiteral("https://example.test/contact");
        config.timeoutMs = 1000;
        config.deadlineMs = 1500;
        config.largestAnswer = 64 * 1024;
        weather = std::make_unique<RealWeather>(settings, config);
        weather->onUpdate = [this] { ++updates; };
    }

    ScratchHome home;
    ManualClock clock{1000, 1'765'000'000}; // 2025-12-06 05:46:40 UTC
    Defaults defaults{home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json")};
    Settings settings{defaults};
    HttpTestServer server;
    std::unique_ptr<RealWeather> weather;
    int updates = 0;

    void chooseCity(double lat, double lon, const QString& name = QStringLiteral("Oslo")) {
        settings.setRealWeather(true);
        settings.setCityName(name);
        settings.setCityLat(lat);
        settings.setCityLon(lon);
    }

    // Refreshes and waits until the answer has been applied.
    bool refreshAndApply() {
        const int before = updates;
        weather->refresh();
        return waitUntil([&] { return updates > before; });
    }

    Seen seen() const {
        return {weather->weather(), weather->wind(),    weather->summary(),
                weather->cloud(),   weather->falling(), weather->snowOutside()};
    }
};

TEST(RealWeatherMap, SymbolCodesGiveTheModeAndDescriptionOfTheFirstMatchingRow) {
    const struct {
        const char* code;
        Weather weather;
        const char* description;
    } rows[] = {
        {"heavysnow", Weather::blizzard, "сильний сніг"},
        {"heavysleetshowers_polartwilight", Weather::blizzard, "сильний сніг"},
        {"lightsnowshowers_day", Weather::light, "легкий сніг"},
        {"snow", Weather::steady, "сніг"},
        {"snowshowersandthunder_night", Weather::steady, "сніг"},
        {"lightsleet", Weather::light, "мокрий сніг"},
        {"heavyrainandthunder", Weather::light, "дощ"},
        {"lightrainshowers_day", Weather::light, "дощ"},
        {"fog", Weather::light, "туман"},
        {"clearsky_night", Weather::light, "ясно"},
        {"fair_polartwilight", Weather::light, "ясно"},
        {"partlycloudy_night", Weather::light, "хмарно"},
        {"cloudy", Weather::light, "хмарно"},
        {"", Weather::light, "без снігу"},
        {"thunder", Weather::light, "без снігу"},
        {"HeavySnow", Weather::light, "без снігу"}, // the test is case-sensitive
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(RealWeather::map(QString::fromUtf8(row.code)),
                  (RealWeather::Meaning{row.weather, QString::fromUtf8(row.description)}));
    }
}

TEST(RealWeatherWind, WindAcrossTheScreenFollowsDirectionAndSpeed) {
    const struct {
        double from, speed, across;
    } rows[] = {
        {90, 6, -0.5},             // from the east: toward the left
        {270, 6, 0.5},             // from the west: toward the right
        {270, 30, 1},              // limited to full strength
        {90, 30, -1},  {0, 40, 0}, // from the north: no wind across
        {180, 12, 0},  {45, 12, -0.7071067811865476},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.from << "° " << row.speed << " m/s");
        EXPECT_NEAR(RealWeather::windAcross(row.from, row.speed), row.across, 1e-9);
    }
}

TEST(RealWeatherTemperature, RoundedHalfAwayFromZeroWithAPlusFromHalfADegree) {
    const struct {
        double celsius;
        const char* text;
    } rows[] = {
        {0.4, "0°"}, {0.5, "+1°"}, {-0.5, "-1°"}, {-0.4, "0°"}, {12.6, "+13°"}, {-3.2, "-3°"}, {0, "0°"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.celsius);
        EXPECT_EQ(RealWeather::temperatureText(row.celsius), QString::fromUtf8(row.text));
    }
}

TEST_F(RealWeatherTest, RequestCarriesTheCoordinatesToThreeDecimalsAndTheUserAgent) {
    chooseCity(-33.86882, 151.20929, QStringLiteral("Sydney"));
    server.serve(forecastPath, HttpReply::file(dataFile("rain.json")));
    ASSERT_TRUE(refreshAndApply());

    ASSERT_EQ(server.requestCount(), 1);
    const HttpRequest& request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, forecastPath);
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("lat")), QStringLiteral("-33.869"));
    EXPECT_EQ(request.query.queryItemValue(QStringLiteral("lon")), QStringLiteral("151.209"));
    EXPECT_EQ(request.query.queryItems().size(), 2);
    EXPECT_EQ(request.header("User-Agent"), "Flurrin/1.0 (+https://example.test/contact)");
}

TEST_F(RealWeatherTest, RecordedDocumentsGiveThePresentHoursWeather) {
    const LanguageGuard english(Lang::en);
    const struct {
        const char* name;
        QByteArray body;
        Weather weather;
        const char* summary;
        double wind, cloud;
        bool falling, snowOutside;
    } rows[] = {
        // Entries before and after now: the 05:00 entry, not the heavy snow at 06:00.
        {"snow", HttpReply::file(dataFile("snow.json")).body, Weather::light,
         "Oslo: light snow, -3°, wind 14 km/h", -1.0 / 3.0, 0.875, true, true},
        {"rain", HttpReply::file(dataFile("rain.json")).body, Weather::light,
         "Oslo: rain, +13°, wind 108 km/h", 1, 1, true, false},
        {"clear", HttpReply::file(dataFile("clear.json")).body, Weather::light,
         "Oslo: clear, 0°, wind 4 km/h", 0, 0, false, false},
        // No cloud cover, temperature or symbol: the defaults.
        {"missing fields", HttpReply::file(dataFile("missing-fields.json")).body, Weather::light,
         "Oslo: no snow, 0°, wind 22 km/h", -0.5, 0.5, false, false},
        // Every entry after now: the first one.
        {"future only", HttpReply::file(dataFile("future-only.json")).body, Weather::blizzard,
         "Oslo: heavy snow, -1°, wind 7 km/h", 0, 0.7, true, true},
        // Every entry before now: the last one.
        {"past only", HttpReply::file(dataFile("past-only.json")).body, Weather::light,
         "Oslo: fog, 0°, wind 22 km/h", -0.5, 0.5, false, false},
        {"partly cloudy",
         compactDocument(
             {{QStringLiteral("air_temperature"), -7.5}, {QStringLiteral("cloud_area_fraction"), 20}},
             QStringLiteral("partlycloudy_night")),
         Weather::light, "Oslo: cloudy, -8°, wind 0 km/h", 0, 0.2, false, false},
    };
    chooseCity(59.913, 10.739);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve(forecastPath, HttpReply::ok(row.body));
        ASSERT_TRUE(refreshAndApply());
        EXPECT_EQ(weather->weather(), row.weather);
        EXPECT_EQ(weather->summary(), QString::fromUtf8(row.summary));
        ASSERT_TRUE(weather->wind());
        EXPECT_NEAR(*weather->wind(), row.wind, 1e-9);
        ASSERT_TRUE(weather->cloud());
        EXPECT_NEAR(*weather->cloud(), row.cloud, 1e-9);
        EXPECT_EQ(weather->falling(), row.falling);
        EXPECT_EQ(weather->snowOutside(), row.snowOutside);
    }
}

TEST_F(RealWeatherTest, SummaryIsWrittenInTheInterfaceLanguage) {
    chooseCity(59.913, 10.739, QStringLiteral("Осло"));
    server.serve(forecastPath, HttpReply::file(dataFile("snow.json")));
    {
        const LanguageGuard ukrainian(Lang::uk);
        ASSERT_TRUE(refreshAndApply());
        EXPECT_EQ(weather->summary(), QStringLiteral("Осло: легкий сніг, -3°, вітер 14 км/год"));
    }
    {
        const LanguageGuard german(Lang::de);
        ASSERT_TRUE(refreshAndApply());
        EXPECT_EQ(weather->summary(), QStringLiteral("Осло: leichter Schneefall, -3°, Wind 14 km/h"));
    }
}

TEST_F(RealWeatherTest, NoCityClearsAtOnceWithoutAsking) {
    chooseCity(59.913, 10.739);
    server.serve(forecastPath, HttpReply::file(dataFile("snow.json")));
    ASSERT_TRUE(refreshAndApply());
    const int before = updates;

    // Latitude and longitude 0 count as no city.
    chooseCity(0, 0);
    weather->refresh();
    EXPECT_EQ(updates, before + 1);
    EXPECT_EQ(seen(), (Seen{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, true}));
    spinFor(50);
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RealWeatherTest, SwitchingRealWeatherOffClearsTheForecast) {
    chooseCity(59.913, 10.739);
    server.serve(forecastPath, HttpReply::file(dataFile("rain.json")));
    ASSERT_TRUE(refreshAndApply());
    ASSERT_FALSE(weather->snowOutside());

    settings.setRealWeather(false);
    weather->refresh();
    EXPECT_EQ(updates, 2);
    // snowOutside keeps the last forecast's word: the scene reads it only while real weather is on.
    EXPECT_EQ(seen(), (Seen{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false}));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(RealWeatherTest, StartAsksAtOnce) {
    chooseCity(59.913, 10.739);
    server.serve(forecastPath, HttpReply::file(dataFile("snow.json")));
    weather->start();
    EXPECT_TRUE(waitUntil([&] { return updates == 1; }));
    EXPECT_EQ(weather->weather(), Weather::light);
}

TEST_F(RealWeatherTest, BadAnswersKeepThePreviousWeatherAndSayWhatHappened) {
    const QByteArray good = HttpReply::file(dataFile("snow.json")).body;
    const auto detailsDocument = [](const char* details) {
        return QByteArray(
                   R"({"properties":{"timeseries":[{"time":"2025-12-06T05:00:00Z","data":{"instant":{"details":)") +
               details + "}}}]}}";
    };
    HttpReply silent;
    silent.delivery = HttpReply::Delivery::silent;
    HttpReply slow = HttpReply::ok(good);
    slow.delayMs = 2500;
    HttpReply broken = HttpReply::ok(good);
    broken.delivery = HttpReply::Delivery::truncated;
    HttpReply hangUp;
    hangUp.delivery = HttpReply::Delivery::hangUp;

    const struct {
        const char* name;
        HttpReply reply;
        const char* logged;
    } rows[] = {
        {"malformed JSON", HttpReply::ok(R"({"properties": {"timeseries": [)"), "not JSON"},
        {"array at the top", HttpReply::ok("[1, 2, 3]"), "not a JSON object"},
        {"no properties", HttpReply::ok(R"({"type": "Feature"})"), "no properties.timeseries"},
        {"timeseries of the wrong type", HttpReply::ok(R"({"properties": {"timeseries": {}}})"),
         "no properties.timeseries"},
        {"empty timeseries", HttpReply::ok(R"({"properties": {"timeseries": []}})"), "timeseries is empty"},
        {"entry that is no object", HttpReply::ok(R"({"properties": {"timeseries": [42]}})"),
         "not an object"},
        {"no details",
         HttpReply::ok(
             R"({"properties":{"timeseries":[{"time":"2025-12-06T05:00:00Z","data":{"instant":{}}}]}})"),
         "no data.instant.details"},
        {"temperature as text", HttpReply::ok(detailsDocument(R"({"air_temperature": "cold"})")),
         "air_temperature is not a number"},
        {"temperature beyond a double", HttpReply::ok(detailsDocument(R"({"air_temperature": 1e999})")),
         "forecast dropped"},
        {"wind beyond any storm", HttpReply::ok(detailsDocument(R"({"wind_speed": 1e300})")),
         "wind_speed is out of range"},
        {"cloud cover above 100 %", HttpReply::ok(detailsDocument(R"({"cloud_area_fraction": 250})")),
         "cloud_area_fraction is out of range"},
        {"server error with a usable body", HttpReply::withStatus(500, good), "HTTP status 500"},
        {"not found", HttpReply::withStatus(404, "<html>gone</html>"), "HTTP status 404"},
        {"broken body", broken, "forecast"},
        {"no answer", silent, "nothing arrived for 1 s"},
        {"answer too slow", slow, "nothing arrived for 1 s"},
        {"connection closed without an answer", hangUp, "forecast request failed"},
        {"longer than a forecast can be", HttpReply::streamed(qint64(1) << 30, false),
         "longer than 65536 bytes"},
        {"announcing more than a forecast can be", HttpReply::streamed(qint64(1) << 30), "announces"},
        {"trickling in", HttpReply::trickled(good, 50), "no whole answer within 1.5 s"},
    };

    chooseCity(59.913, 10.739);
    server.serve(forecastPath, HttpReply::ok(good));
    ASSERT_TRUE(refreshAndApply());
    const Seen before = seen();
    const int updatesBefore = updates;

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve(forecastPath, row.reply);
        const LogCapture log;
        weather->refresh();
        ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("weather: ")); }));
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.logged))) << log.text().toStdString();
        EXPECT_EQ(seen(), before);
        EXPECT_EQ(updates, updatesBefore);
    }

    EXPECT_LT(server.bodyBytesSent(), qint64(32) << 20) << "long answers were not read on";

    SCOPED_TRACE("connection refused");
    server.close();
    const LogCapture log;
    weather->refresh();
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("weather: ")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("forecast request failed"))) << log.text().toStdString();
    EXPECT_EQ(seen(), before);
    EXPECT_EQ(updates, updatesBefore);
}

TEST_F(RealWeatherTest, AnswerForACityNoLongerChosenIsDropped) {
    HttpReply slow = HttpReply::file(dataFile("snow.json"));
    slow.delayMs = 300;
    server.serve(forecastPath, slow);
    chooseCity(59.913, 10.739);
    const LogCapture log;
    weather->refresh();
    ASSERT_TRUE(waitUntil([&] { return server.requestCount() == 1; }));

    chooseCity(50.450, 30.523, QStringLiteral("Kyiv"));
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("earlier city")); }));
    EXPECT_FALSE(weather->weather());
    EXPECT_EQ(updates, 0);

    // The chosen city's own answer is applied.
    server.serve(forecastPath, HttpReply::file(dataFile("rain.json")));
    ASSERT_TRUE(refreshAndApply());
    EXPECT_EQ(server.requests().back().query.queryItemValue(QStringLiteral("lat")), QStringLiteral("50.450"));
    EXPECT_TRUE(weather->summary()->startsWith(QStringLiteral("Kyiv: ")));
}

QString placeFile(const char* name) {
    return QStringLiteral(FLURRIN_TEST_DATA "/geocoder/") + QLatin1String(name);
}

// Runs setCity and waits for its answer.
std::optional<CitySearch> search(RealWeather& weather, const QString& name) {
    std::optional<CitySearch> answer;
    weather.setCity(name, [&](CitySearch result) { answer = result; });
    waitUntil([&] { return answer.has_value(); });
    return answer;
}

const CitySearch notFound{};

TEST_F(RealWeatherTest, SetCityStoresTheFoundPlaceAndAsksForItsForecast) {
    settings.setRealWeather(true);
    server.serve(QStringLiteral("/search"), HttpReply::file(placeFile("city.json")));
    server.serve(forecastPath, HttpReply::file(dataFile("snow.json")));

    EXPECT_EQ(search(*weather, QStringLiteral("Осло & co")), CitySearch::found(QStringLiteral("Oslo")));
    EXPECT_EQ(settings.cityName(), QStringLiteral("Oslo"));
    EXPECT_DOUBLE_EQ(settings.cityLat(), 59.9133301);
    EXPECT_DOUBLE_EQ(settings.cityLon(), 10.7389701);

    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    ASSERT_EQ(server.requestCount(), 2);
    const HttpRequest& query = server.requests()[0];
    EXPECT_EQ(query.path, QStringLiteral("/search"));
    EXPECT_EQ(query.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("Осло & co"));
    EXPECT_EQ(query.query.queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
    EXPECT_EQ(query.query.queryItemValue(QStringLiteral("limit")), QStringLiteral("1"));
    EXPECT_EQ(query.query.queryItemValue(QStringLiteral("addressdetails")), QStringLiteral("1"));
    EXPECT_EQ(query.query.queryItems().size(), 4);
    EXPECT_EQ(query.header("User-Agent"), "Flurrin/1.0 (+https://example.test/contact)");
    const HttpRequest& forecast = server.requests()[1];
    EXPECT_EQ(forecast.path, forecastPath);
    EXPECT_EQ(forecast.query.queryItemValue(QStringLiteral("lat")), QStringLiteral("59.913"));
    EXPECT_EQ(forecast.query.queryItemValue(QStringLiteral("lon")), QStringLiteral("10.739"));
}

TEST_F(RealWeatherTest, SearchTextReachesTheServerAsTyped) {
    server.serve(QStringLiteral("/search"), HttpReply::file(placeFile("city.json")));
    for (const char* typed : {"Stratford+upon+Avon", "x&y=z", "100% #1"}) {
        SCOPED_TRACE(typed);
        const QString name = QString::fromUtf8(typed);
        search(*weather, name);
        const HttpRequest& sent = server.requests().back();
        // A literal '+' in a query means a blank to the server, so it must travel as %2B.
        EXPECT_FALSE(sent.query.query(QUrl::FullyEncoded).contains(u'+'));
        EXPECT_EQ(sent.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), name);
    }
}

TEST_F(RealWeatherTest, SetCityNamesThePlaceByLocalityElseItsNameElseTheTypedText) {
    const struct {
        const char* name;
        HttpReply reply;
        const char* stored;
    } rows[] = {
        {"locality", HttpReply::file(placeFile("city.json")), "Oslo"},
        {"no locality", HttpReply::file(placeFile("no-locality.json")), "Mont Blanc"},
        {"neither", HttpReply::ok(R"([{"lat": "45.5", "lon": "-73.25", "address": {"country": "Canada"}}])"),
         "what I typed"},
        {"town", HttpReply::ok(R"([{"lat": 1.5, "lon": 2.5, "name": "x", "address": {"town": "Tromsø"}}])"),
         "Tromsø"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve(QStringLiteral("/search"), row.reply);
        EXPECT_EQ(search(*weather, QStringLiteral("what I typed")),
                  CitySearch::found(QString::fromUtf8(row.stored)));
        EXPECT_EQ(settings.cityName(), QString::fromUtf8(row.stored));
    }
}

TEST_F(RealWeatherTest, SetCityThatFindsNothingUsableChangesNothing) {
    HttpReply silent;
    silent.delivery = HttpReply::Delivery::silent;
    const struct {
        const char* name;
        HttpReply reply;
        const char* logged;
    } rows[] = {
        {"empty list", HttpReply::file(placeFile("empty.json")), "no place found"},
        {"unparsable coordinates", HttpReply::file(placeFile("unparsable.json")), "no usable coordinates"},
        {"latitude beyond the pole", HttpReply::ok(R"([{"lat": "91", "lon": "0", "name": "x"}])"),
         "no usable coordinates"},
        {"coordinates of the wrong type", HttpReply::ok(R"([{"lat": true, "lon": [], "name": "x"}])"),
         "no usable coordinates"},
        {"object at the top", HttpReply::ok(R"({"lat": "1", "lon": "2"})"), "not a JSON array"},
        {"malformed JSON", HttpReply::ok("[{"), "not JSON"},
        {"server error", HttpReply::withStatus(503, "[]"), "HTTP status 503"},
        {"no answer", silent, "nothing arrived for 1 s"},
        {"longer than a search answer can be", HttpReply::streamed(qint64(1) << 30, false), "longer than"},
        {"trickling in", HttpReply::trickled(HttpReply::file(placeFile("city.json")).body, 50),
         "no whole answer within"},
    };
    chooseCity(50.45, 30.523, QStringLiteral("Kyiv"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        server.serve(QStringLiteral("/search"), row.reply);
        const int asked = server.requestCount();
        const LogCapture log;
        EXPECT_EQ(search(*weather, QStringLiteral("Atlantis")), notFound);
        EXPECT_TRUE(log.contains(QString::fromUtf8(row.logged))) << log.text().toStdString();
        EXPECT_EQ(settings.cityName(), QStringLiteral("Kyiv"));
        EXPECT_DOUBLE_EQ(settings.cityLat(), 50.45);
        EXPECT_DOUBLE_EQ(settings.cityLon(), 30.523);
        spinFor(20);
        EXPECT_EQ(server.requestCount(), asked + 1) << "no forecast is asked for";
    }
}

TEST_F(RealWeatherTest, AnOlderSearchAnsweredAfterANewerOneStartedIsSuperseded) {
    struct Case {
        const char* name;
        HttpReply olderReply;
    };
    const Case cases[] = {
        {"the older one finds a place", HttpReply::file(placeFile("no-locality.json"))},
        {"the older one finds nothing", HttpReply::ok("[]")},
    };
    settings.setRealWeather(true);
    server.serve(forecastPath, HttpReply::file(dataFile("snow.json")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpReply slow = c.olderReply;
        slow.delayMs = 400;
        server.serve(QStringLiteral("/search"), slow);
        const int asked = server.requestCount();

        std::optional<CitySearch> older;
        weather->setCity(QStringLiteral("Mont Blanc"), [&](CitySearch result) { older = result; });
        ASSERT_TRUE(waitUntil([&] { return server.requestCount() == asked + 1; }));
        server.serve(QStringLiteral("/search"), HttpReply::file(placeFile("city.json")));
        EXPECT_EQ(search(*weather, QStringLiteral("Oslo")), CitySearch::found(QStringLiteral("Oslo")));

        ASSERT_TRUE(waitUntil([&] { return older.has_value(); }));
        EXPECT_EQ(older->outcome, CitySearch::Outcome::superseded);
        EXPECT_EQ(settings.cityName(), QStringLiteral("Oslo"));
        EXPECT_DOUBLE_EQ(settings.cityLat(), 59.9133301);
    }
}

} // namespace
