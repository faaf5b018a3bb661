/*
 * Checks SaverSettings in three ways. It chooses a theme picture from a stored file name or a
 * legacy numeric code, it bounds the coordinates and the code, and it reads a settings file from
 * disk, where any unusable file yields empty settings. fromJson builds settings straight from JSON
 * text, without a file.
 */
#include "saver/SaverSettings.h"

#include "support/ScratchHome.h"
#include "wallpaper/ThemePictures.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

SaverSettings fromJson(const char* json) {
    return SaverSettings(QJsonDocument::fromJson(json).object());
}

TEST(SaverSettings, ChosenPicture) {
    const QStringList files{QStringLiteral("wow-070"), QStringLiteral("wall-12"), QStringLiteral("lake")};
    // A name is matched against files, while a numeric code goes through this legacy list instead.
    const QStringList& legacy = ThemePictures::legacyNames();
    // A text wallpaperFile, even an empty one, decides alone. Only when it is missing or not text
    // does the numeric code count: its integer part is used, and it is rejected when outside the
    // legacy range, not finite, or too large for an integer.
    const struct {
        const char* json;
        std::optional<int> chosen;
    } cases[] = {
        {R"({"wallpaperFile": "lake"})", 2},
        {R"({"wallpaperFile": "sea"})", std::nullopt},                // not a theme the saver can show
        {R"({"wallpaper": 105})", 1},                                 // legacy code: "wall-12"
        {R"({"wallpaper": 105.9})", 1},                               // the integer part
        {R"({"wallpaper": 99})", std::nullopt},                       // below the legacy codes
        {R"({"wallpaper": 116})", std::nullopt},                      // above them
        {R"({"wallpaperFile": "", "wallpaper": 105})", std::nullopt}, // an empty choice wins
        {R"({"wallpaperFile": 7, "wallpaper": 105})", 1},             // not text: no choice stored
        {R"({"wallpaper": "105"})", std::nullopt},                    // text is no code
        {R"({"wallpaper": 1e300})", std::nullopt},                    // does not fit an integer
        {R"({"wallpaper": 1e999})", std::nullopt},                    // not finite
        {R"({"wallpaper": -9.3e18})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fromJson(c.json).chosenPicture(files, legacy), c.chosen) << c.json;
}

TEST(SaverSettings, NumbersAreFiniteAndInRange) {
    // Coordinates must be finite numbers within ±90 and ±180, bounds included, or they read as 0.
    // true reads as 1, and text or null as 0.
    const struct {
        const char* json;
        double lat;
        double lon;
        qint64 code;
    } cases[] = {
        {R"({"cityLat": 50.45, "cityLon": 30.52, "wallpaper": 101})", 50.45, 30.52, 101},
        {R"({"cityLat": "50", "cityLon": null})", 0, 0, 0},
        {R"({"cityLat": 90.5, "cityLon": -180.5})", 0, 0, 0},
        {R"({"cityLat": -90, "cityLon": 180})", -90, 180, 0},
        {R"({"cityLat": 1e999, "cityLon": -1e999, "wallpaper": -1e999})", 0, 0, 0},
        {R"({"cityLat": true, "wallpaper": true})", 1, 0, 1},
        {R"({"wallpaper": -9223372036854775808})", 0, 0, 0}, // no room to take 100 from
        {R"({"wallpaper": -9.2e18})", 0, 0, -9200000000000000000},
    };
    for (const auto& c : cases) {
        const SaverSettings s = fromJson(c.json);
        EXPECT_EQ(s.cityLat(), c.lat) << c.json;
        EXPECT_EQ(s.cityLon(), c.lon) << c.json;
        EXPECT_EQ(s.wallpaperCode(), c.code) << c.json;
    }
}

TEST(SaverSettings, AFileThatCannotBeUsedGivesNoSettings) {
    // The settings path lies under the scratch config home, so the real user's file is never
    // touched.
    const test::ScratchHome home;
    const QString path = home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json");
    EXPECT_EQ(SaverSettings::read(path).num(u"cityLat"), 0) << "no file";

    ASSERT_TRUE(test::writeFile(path, R"({"cityLat": 48.2, "wallpaperFile": "lake"})"));
    EXPECT_EQ(SaverSettings::read(path).cityLat(), 48.2);
    EXPECT_EQ(SaverSettings::read(path).wallpaperFile(), QStringLiteral("lake"));

    // The unusable files are truncated JSON, a top-level array, invalid leading bytes, and a valid
    // object over 1 MiB; each one gives no latitude and no file name.
    for (const QByteArray& unusable :
         {QByteArray(R"({"cityLat": 48.2, )"), QByteArray("[48.2]"), QByteArray("\xff\xfe{}"),
          R"({"cityLat": 48.2, "pad": ")" + QByteArray(1 << 20, 'x') + R"("})"}) {
        ASSERT_TRUE(test::writeFile(path, unusable));
        const SaverSettings s = SaverSettings::read(path);
        EXPECT_EQ(s.cityLat(), 0) << unusable.left(40).constData();
        EXPECT_EQ(s.wallpaperFile(), std::nullopt);
    }
}

} // namespace
