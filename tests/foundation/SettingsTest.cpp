#include "foundation/Settings.h"

#include "foundation/Defaults.h"
#include "support/FakeLiveWeather.h"
#include "support/FakePictureCatalog.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    ScratchHome home;
    ManualClock clock;
    QString path = home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json");
    Defaults defaults{path};
    Settings settings{defaults};
    FakePictureCatalog catalog;
    FakeLiveWeather live;

    QJsonObject onDisk() const { return QJsonDocument::fromJson(readFile(path)).object(); }
    void writeOnDisk(const QJsonObject& o) const { ASSERT_TRUE(writeFile(path, QJsonDocument(o).toJson())); }
    // Another process wrote the file: the store sees it at its next check.
    void letStoreNotice() { clock.advance(1); }
};

TEST_F(SettingsTest, FreshUserReadsRegisteredDefaultsWithoutWritingThem) {
    EXPECT_FALSE(settings.paused());
    EXPECT_EQ(settings.weather(), Weather::steady);
    EXPECT_EQ(settings.layer(), 4);
    EXPECT_DOUBLE_EQ(settings.amount(), 0.55);
    EXPECT_DOUBLE_EQ(settings.wind(), 0.1);
    EXPECT_TRUE(settings.sweep());
    EXPECT_TRUE(settings.onWindows());
    EXPECT_TRUE(settings.santa());
    EXPECT_TRUE(settings.stars());
    EXPECT_TRUE(settings.birds());
    EXPECT_FALSE(settings.garland());
    EXPECT_TRUE(settings.snowfall());
    EXPECT_TRUE(settings.wallpaperTimes());
    EXPECT_FALSE(settings.realWeather());
    EXPECT_TRUE(settings.smartPause());
    EXPECT_EQ(settings.cityName(), QString());
    EXPECT_EQ(settings.cityLat(), 0);
    EXPECT_EQ(settings.cityLon(), 0);
    EXPECT_EQ(settings.fpsMode(), 0);
    EXPECT_EQ(settings.fireworksYear(), 0);
    EXPECT_FALSE(QFile::exists(path)) << "registered defaults are never written";
}

TEST_F(SettingsTest, StoredWeatherOutsideTheModesReadsAsSteady) {
    const std::pair<int, Weather> cases[] = {{0, Weather::light},    {1, Weather::steady},
                                             {2, Weather::blizzard}, {3, Weather::steady},
                                             {7, Weather::steady},   {-1, Weather::steady}};
    for (auto [stored, expected] : cases) {
        defaults.set(QStringLiteral("weather"), stored);
        EXPECT_EQ(settings.weather(), expected) << stored;
    }
}

TEST_F(SettingsTest, WritesPersistAndAreSeenByANewStore) {
    settings.setPaused(true);
    settings.setWeather(Weather::blizzard);
    settings.setCityName(QStringLiteral("Львів"));
    settings.setCityLat(49.84);
    Defaults other(path);
    Settings reread(other);
    EXPECT_TRUE(reread.paused());
    EXPECT_EQ(reread.weather(), Weather::blizzard);
    EXPECT_EQ(reread.cityName(), QStringLiteral("Львів"));
    EXPECT_DOUBLE_EQ(reread.cityLat(), 49.84);
    EXPECT_EQ(onDisk().value(QStringLiteral("weather")).toInt(), 2);
}

TEST_F(SettingsTest, ChangesOfAnotherProcessAreSeenAndKeptOnWrite) {
    settings.setGarland(true);
    Defaults otherProcess(path);
    otherProcess.set(QStringLiteral("wallpaperFile"), QStringLiteral("forest"));
    letStoreNotice();
    EXPECT_EQ(settings.wallpaperFile(), QStringLiteral("forest"));

    otherProcess.set(QStringLiteral("birds"), false);
    settings.setSanta(false); // the write reloads first, so the other process's key survives
    const QJsonObject o = onDisk();
    EXPECT_EQ(o.value(QStringLiteral("birds")), QJsonValue(false));
    EXPECT_EQ(o.value(QStringLiteral("santa")), QJsonValue(false));
    EXPECT_EQ(o.value(QStringLiteral("garland")), QJsonValue(true));
}

struct BadFile {
    const char* name;
    QByteArray bytes;
};

TEST_F(SettingsTest, BadFilesGiveDefaultsAndStayUntilTheNextWrite) {
    const BadFile cases[] = {
        {"empty", ""},
        {"truncated", R"({"paused": true, "weather": )"},
        {"not an object", "[1, 2, 3]"},
        {"garbage", "\x01\x02 not json"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path, c.bytes));
        Defaults fresh(path);
        Settings s(fresh);
        EXPECT_FALSE(s.paused());
        EXPECT_EQ(s.weather(), Weather::steady);
        EXPECT_EQ(readFile(path), c.bytes) << "reading never rewrites the file";
        s.setPaused(true);
        EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object().value(QStringLiteral("paused")),
                  QJsonValue(true));
    }
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeReadAsTheKeysDefault) {
    writeOnDisk(QJsonObject{{QStringLiteral("paused"), QStringLiteral("yes")},
                            {QStringLiteral("sweep"), 0},
                            {QStringLiteral("layer"), QStringLiteral("2")},
                            {QStringLiteral("amount"), true},
                            {QStringLiteral("cityName"), 42},
                            {QStringLiteral("weather"), QJsonValue::Null},
                            {QStringLiteral("fpsMode"), 1e300}});
    letStoreNotice();
    EXPECT_FALSE(settings.paused());
    EXPECT_TRUE(settings.sweep());
    EXPECT_EQ(settings.layer(), 4);
    EXPECT_DOUBLE_EQ(settings.amount(), 0.55);
    EXPECT_EQ(settings.cityName(), QString());
    EXPECT_EQ(settings.weather(), Weather::steady);
    EXPECT_EQ(settings.fpsMode(), 0);

    // A fraction is no integer: it does not read as its whole part.
    writeOnDisk(QJsonObject{{QStringLiteral("weather"), 2.5},
                            {QStringLiteral("fpsMode"), 2.5},
                            {QStringLiteral("layer"), 1.5},
                            {QStringLiteral("fireworksYear"), 2025.5}});
    letStoreNotice();
    EXPECT_EQ(settings.weather(), Weather::steady);
    EXPECT_EQ(settings.fpsMode(), 0);
    EXPECT_EQ(settings.layer(), 4);
    EXPECT_EQ(settings.fireworksYear(), 0);
}

TEST_F(SettingsTest, ValuesOutsideTheirRangeReadAsTheDefaultAndAreNotStored) {
    struct Case {
        QString key;
        QJsonValue outside;
        std::function<double()> read;
        std::function<void()> writeOutside;
        double fallback;
    };
    const Case cases[] = {
        {QStringLiteral("fpsMode"), 3, [&] { return double(settings.fpsMode()); },
         [&] { settings.setFpsMode(7); }, 0},
        {QStringLiteral("amount"), 1.5, [&] { return settings.amount(); }, [&] { settings.setAmount(-0.1); },
         0.55},
        {QStringLiteral("wind"), -2, [&] { return settings.wind(); }, [&] { settings.setWind(1.01); }, 0.1},
        {QStringLiteral("cityLat"), 91, [&] { return settings.cityLat(); },
         [&] { settings.setCityLat(-90.5); }, 0},
        {QStringLiteral("cityLon"), -181, [&] { return settings.cityLon(); },
         [&] { settings.setCityLon(180.5); }, 0},
        {QStringLiteral("fireworksYear"), -2026, [&] { return double(settings.fireworksYear()); },
         [&] { settings.setFireworksYear(-1); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        defaults.set(c.key, c.outside);
        EXPECT_EQ(c.read(), c.fallback);
        defaults.remove(c.key);
        c.writeOutside();
        EXPECT_FALSE(defaults.contains(c.key));
    }
}

TEST_F(SettingsTest, AnObserverOfOneSettingHearsOnlyItsChanges) {
    int layerChanges = 0;
    const int id = settings.observe(SettingKeys::layer, [&] { ++layerChanges; });
    settings.setLayer(2);
    settings.setSanta(false);
    settings.setLayer(2);
    EXPECT_EQ(layerChanges, 1);
    defaults.unobserve(id);
    settings.setLayer(3);
    EXPECT_EQ(layerChanges, 1);
}

TEST_F(SettingsTest, AnUnwritableFileIsLoggedNotFatal) {
    // A folder where the file should be: the atomic write cannot replace it.
    ASSERT_TRUE(QDir().mkpath(path));
    settings.setPaused(true);
    EXPECT_TRUE(settings.paused()) << "the value still holds for this process";
}

TEST_F(SettingsTest, NonFiniteNumbersAreNotStored) {
    settings.setAmount(0.8);
    settings.setAmount(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(settings.amount(), 0.8);
}

TEST_F(SettingsTest, EffectiveWeatherAndWind) {
    settings.connectLiveWeather(&live);
    struct Case {
        const char* name;
        bool realWeather;
        Weather stored;
        std::optional<Weather> liveWeather;
        std::optional<double> liveWind;
        Weather weather;
        double wind;
    };
    const Case cases[] = {
        {"off ignores live values", false, Weather::light, Weather::blizzard, -0.9, Weather::light, 0.06},
        {"on with both live values", true, Weather::light, Weather::blizzard, -0.4, Weather::blizzard, -0.4},
        {"live mode, no live wind", true, Weather::light, Weather::blizzard, std::nullopt, Weather::blizzard,
         0.7},
        {"nothing live", true, Weather::steady, std::nullopt, std::nullopt, Weather::steady, 0.14},
        {"live wind only", true, Weather::blizzard, std::nullopt, 0.3, Weather::blizzard, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.setRealWeather(c.realWeather);
        settings.setWeather(c.stored);
        live.liveWeather = c.liveWeather;
        live.liveWind = c.liveWind;
        EXPECT_EQ(settings.effectiveWeather(), c.weather);
        EXPECT_DOUBLE_EQ(settings.effectiveWind(), c.wind);
    }
}

class WallpaperChoiceTest : public SettingsTest {
protected:
    void SetUp() override {
        for (int i = 0; i < 16; ++i)
            catalog.legacy << QStringLiteral("legacy-%1").arg(i);
        settings.connectPictureCatalog(&catalog);
    }
    QJsonValue stored(const char* key) const { return defaults.storedValue(QString::fromLatin1(key)); }
};

TEST_F(WallpaperChoiceTest, FreshUserMigratesToAnEmptyFile) {
    catalog.offer({QStringLiteral("forest")});
    EXPECT_EQ(settings.wallpaper(), 0);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QString()));
}

TEST_F(WallpaperChoiceTest, OldCodeMigratesToItsFileAndItsCurrentIndex) {
    defaults.set(QStringLiteral("wallpaper"), 102);
    catalog.offer({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                   QStringLiteral("e"), QStringLiteral("legacy-2")});
    EXPECT_EQ(settings.wallpaper(), 105);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QStringLiteral("legacy-2")));
    EXPECT_EQ(stored("wallpaper"), QJsonValue(105));
}

TEST_F(WallpaperChoiceTest, OldCodeOfAThemeNoLongerOfferedTurnsToNone) {
    defaults.set(QStringLiteral("wallpaper"), 102);
    catalog.offer({QStringLiteral("a")});
    EXPECT_EQ(settings.wallpaper(), 0);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QString()));
    EXPECT_EQ(stored("wallpaper"), QJsonValue(0));
}

TEST_F(WallpaperChoiceTest, NoCatalogueYetLeavesTheChoiceAlone) {
    defaults.set(QStringLiteral("wallpaperFile"), QStringLiteral("forest"));
    defaults.set(QStringLiteral("wallpaper"), 103);
    EXPECT_EQ(settings.wallpaper(), 103);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QStringLiteral("forest")));
    catalog.offer({QStringLiteral("village"), QStringLiteral("forest")});
    EXPECT_EQ(settings.wallpaper(), 101);
}

TEST_F(WallpaperChoiceTest, APickMadeBeforeTheCatalogueIsKnownReadsBackTheSame) {
    settings.setWallpaper(105);
    EXPECT_EQ(settings.wallpaper(), 105);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QString())) << "not an old numeric choice";

    catalog.offer({QStringLiteral("a"), QStringLiteral("legacy-5"), QStringLiteral("c"), QStringLiteral("d"),
                   QStringLiteral("e"), QStringLiteral("f")});
    EXPECT_EQ(settings.wallpaper(), 105);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QStringLiteral("f")));
}

TEST_F(WallpaperChoiceTest, EmptyFileReadsNoneAndRewritesOnlyAStaleCode) {
    catalog.offer({QStringLiteral("a")});
    defaults.set(QStringLiteral("wallpaperFile"), QString());
    defaults.set(QStringLiteral("wallpaper"), 100);
    EXPECT_EQ(settings.wallpaper(), 0);
    EXPECT_EQ(stored("wallpaper"), QJsonValue(0));
}

TEST_F(WallpaperChoiceTest, WritingStoresTheFileOfTheCode) {
    catalog.offer({QStringLiteral("village"), QStringLiteral("forest")});
    settings.setWallpaper(101);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QStringLiteral("forest")));
    EXPECT_EQ(settings.wallpaper(), 101);

    settings.setWallpaper(0);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QString()));
    EXPECT_EQ(stored("wallpaper"), QJsonValue(0));

    settings.setWallpaper(109);
    EXPECT_EQ(stored("wallpaperFile"), QJsonValue(QString()));
    EXPECT_EQ(stored("wallpaper"), QJsonValue(109));
    EXPECT_EQ(settings.wallpaper(), 0);
}

} // namespace
