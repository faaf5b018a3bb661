#include "wallpaper/ThemePictures.h"

#include "foundation/Defaults.h"
#include "foundation/Lang.h"
#include "foundation/Settings.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/SafeIndex.h"
#include "wallpaper/ThemeFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

ThemeInfo theme(const QString& id, QMap<QString, QString> titles) {
    ThemeInfo t;
    t.id = id;
    t.title = std::move(titles);
    return t;
}

TEST(ThemePicturesOffer, OnePicturePerThemeInOrderTitledInTheInterfaceLanguage) {
    ScratchHome home; // choosing a language stores it in the settings
    const Lang previous = currentLang();
    setLanguage(Lang::de);
    const ThemePictures pictures([] {
        return std::vector<ThemeInfo>{
            theme(QStringLiteral("lake"), {{QStringLiteral("de"), QStringLiteral("See")},
                                           {QStringLiteral("en"), QStringLiteral("Lake")}}),
            theme(QStringLiteral("hut"), {{QStringLiteral("uk"), QStringLiteral("Хатинка")}}),
            theme(QStringLiteral("lake"), {}),
        };
    });
    EXPECT_EQ(pictures.pictures(), (std::vector<Picture>{{QStringLiteral("lake"), QStringLiteral("See")},
                                                         {QStringLiteral("hut"), QStringLiteral("Хатинка")},
                                                         {QStringLiteral("lake"), QStringLiteral("lake")}}));
    setLanguage(previous);
}

TEST(ThemePicturesOffer, NoCatalogueMeansNoOffer) {
    const ThemePictures pictures([] { return std::vector<ThemeInfo>{}; });
    EXPECT_EQ(pictures.pictures(), std::nullopt);
}

TEST(ThemePicturesOffer, LegacyCodesNameTheOldPicturesWithWall21Last) {
    const QStringList legacy = ThemePictures([] { return std::vector<ThemeInfo>{}; }).legacyFiles();
    ASSERT_EQ(legacy.size(), 16);
    EXPECT_EQ(legacy.first(), QStringLiteral("wall-03"));
    EXPECT_EQ(legacy[8], QStringLiteral("wall-16"));
    EXPECT_EQ(legacy[14], QStringLiteral("wall-30"));
    EXPECT_EQ(legacy.last(), QStringLiteral("wall-21"));
}

// The settings turn an old numeric choice into the theme of the catalogue that carries its picture.
TEST(ThemePicturesOffer, SettingsMigrateAnOldCodeThroughTheCatalogue) {
    ScratchHome home;
    ManualClock clock;
    QTemporaryDir bundleDir;
    const ResourceBundle bundle(bundleDir.path());
    ASSERT_TRUE(writeFile(bundleDir.path() + QStringLiteral("/Wallpapers/themes.json"),
                          readFile(QStringLiteral(FLURRIN_TEST_DATA "/themes/catalog.json"))));
    const ThemePictures pictures([&] { return ThemeFiles::catalog(bundle).themes; });

    Defaults defaults(home.configHome() + QStringLiteral("/ua.brisvane.velta/defaults.json"));
    Settings settings(defaults);
    settings.connectPictureCatalog(&pictures);
    defaults.set(QStringLiteral("wallpaper"), 115); // the old code of "wall-21"

    EXPECT_EQ(settings.wallpaper(), 101);
    EXPECT_EQ(settings.wallpaperFile(), QStringLiteral("wall-21"));
}

TEST(SafeIndex, OnlyIndicesInsideTheListGiveAnElement) {
    const std::vector<int> three{10, 20, 30};
    const std::vector<int> none;
    EXPECT_EQ(safeAt(three, 0), 10);
    EXPECT_EQ(safeAt(three, 2), 30);
    EXPECT_EQ(safeAt(three, 3), std::nullopt);
    EXPECT_EQ(safeAt(three, -1), std::nullopt);
    EXPECT_EQ(safeAt(none, 0), std::nullopt);
}

} // namespace
