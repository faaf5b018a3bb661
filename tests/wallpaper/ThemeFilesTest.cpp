#include "wallpaper/ThemeFiles.h"

#include "support/ScratchHome.h"
#include "wallpaper/ResourceBundle.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

QByteArray recordedCatalog() {
    return readFile(QStringLiteral(FLURRIN_TEST_DATA "/themes/catalog.json"));
}

QJsonObject fileEntry(const QString& path, const QString& sha = QStringLiteral("ab12")) {
    return {{QStringLiteral("path"), path}, {QStringLiteral("sha256"), sha}};
}

// A theme with all six slots, its pictures under times/.
QJsonObject completeTheme(const QString& id) {
    QJsonObject files;
    for (const QString& slot : ThemeFiles::slots())
        files.insert(slot, fileEntry(QStringLiteral("times/") + id + u'-' + slot + QStringLiteral(".jpg")));
    return {{QStringLiteral("id"), id}, {QStringLiteral("files"), files}};
}

QByteArray catalogOf(const QJsonArray& themes) {
    return QJsonDocument(QJsonObject{{QStringLiteral("themes"), themes}}).toJson();
}

QStringList idsOf(const std::optional<ThemeCatalog>& catalog) {
    QStringList ids;
    if (catalog) {
        for (const ThemeInfo& theme : catalog->themes)
            ids << theme.id;
    }
    return ids;
}

TEST(ThemeCatalogParse, RecordedCatalogueKeepsItsCompleteThemesInOrder) {
    const auto catalog = ThemeFiles::parse(recordedCatalog());
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->base, QStringLiteral("https://cdn.example.test/themes/v3/"));
    // "pier" lacks a picture and "../escape" cannot name a folder: both dropped.
    EXPECT_EQ(idsOf(catalog),
              (QStringList{QStringLiteral("lake"), QStringLiteral("wall-21"), QStringLiteral("forest")}));

    const ThemeInfo& lake = catalog->themes[0];
    EXPECT_EQ(lake.title.value(QStringLiteral("de")), QStringLiteral("See"));
    EXPECT_EQ(lake.cover, QStringLiteral("golden"));
    EXPECT_EQ(lake.thumb, QStringLiteral("thumbs/lake.jpg"));
    EXPECT_EQ(lake.thumbSha256, lake.thumbSha256.toLower());
    EXPECT_EQ(lake.thumbSha256.size(), 64);
    EXPECT_EQ(lake.size, 6000015);
    ASSERT_EQ(lake.files.size(), 6);
    EXPECT_EQ(lake.files.value(QStringLiteral("golden")),
              (ThemeFile{QStringLiteral("times/lake-golden.jpg"),
                         QStringLiteral("20e99816df044aa18d0d89317fa833a03338d56db886e84a5d0fe76c3532246b"),
                         1000002}));

    const ThemeInfo& forest = catalog->themes[2];
    EXPECT_TRUE(forest.title.isEmpty());
    EXPECT_EQ(forest.cover, QStringLiteral("day")) << "cover defaults to day";
    EXPECT_EQ(forest.size, 0) << "a size given as text counts as none";
}

TEST(ThemeCatalogParse, UnusableDocumentsGiveNoCatalogue) {
    const QByteArray one = catalogOf({completeTheme(QStringLiteral("lake"))});
    const struct {
        const char* name;
        QByteArray data;
    } rows[] = {
        {"not JSON", "{\"themes\": ["},
        {"array at the top", "[" + one + "]"},
        {"no themes", R"({"base": "https://x/"})"},
        {"themes of the wrong type", R"({"themes": {"lake": {}}})"},
        {"a theme that is no object", catalogOf({completeTheme(QStringLiteral("lake")), 7})},
        {"no theme survives", catalogOf({QJsonObject{{QStringLiteral("id"), QStringLiteral("lake")}}})},
        {"empty list", catalogOf({})},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ThemeFiles::parse(row.data));
    }
}

TEST(ThemeCatalogParse, InvalidThemesAreDroppedAndTheRestKept) {
    const auto withFile = [](QJsonObject theme, const QString& slot, const QJsonValue& entry) {
        QJsonObject files = theme.value(QStringLiteral("files")).toObject();
        files.insert(slot, entry);
        theme.insert(QStringLiteral("files"), files);
        return theme;
    };
    const auto withId = [](const QJsonValue& id) {
        QJsonObject theme = completeTheme(QStringLiteral("x"));
        theme.insert(QStringLiteral("id"), id);
        return theme;
    };
    const QJsonObject base = completeTheme(QStringLiteral("bad"));
    QJsonObject noNight = base;
    QJsonObject files = noNight.value(QStringLiteral("files")).toObject();
    files.remove(QStringLiteral("night"));
    noNight.insert(QStringLiteral("files"), files);

    const struct {
        const char* name;
        QJsonValue theme;
    } rows[] = {
        {"a slot missing", noNight},
        {"a slot without sha256", withFile(base, QStringLiteral("dawn"),
                                           QJsonObject{{QStringLiteral("path"), QStringLiteral("a.jpg")}})},
        {"a slot without path", withFile(base, QStringLiteral("dawn"),
                                         QJsonObject{{QStringLiteral("sha256"), QStringLiteral("ab")}})},
        {"an empty slot entry", withFile(base, QStringLiteral("day"), QJsonObject{})},
        {"a file entry that is no object", withFile(base, QStringLiteral("extra"), QStringLiteral("x.jpg"))},
        {"files of the wrong type",
         QJsonObject{{QStringLiteral("id"), QStringLiteral("bad")}, {QStringLiteral("files"), QJsonArray{}}}},
        {"no files", QJsonObject{{QStringLiteral("id"), QStringLiteral("bad")}}},
        {"id a number", withId(12)},
        {"no id", QJsonObject{{QStringLiteral("files"), base.value(QStringLiteral("files"))}}},
        {"id \"..\"", withId(QStringLiteral(".."))},
        {"id with a slash", withId(QStringLiteral("a/b"))},
        {"empty id", withId(QString())},
        {"id of 65 characters", withId(QString(65, u'a'))},
        {"id with a space", withId(QStringLiteral("a b"))},
        {"id with a non-ASCII letter", withId(QStringLiteral("café"))},
        {"picture path climbing out",
         withFile(base, QStringLiteral("dawn"), fileEntry(QStringLiteral("../../etc/passwd")))},
        {"absolute picture path",
         withFile(base, QStringLiteral("dawn"), fileEntry(QStringLiteral("/times/a.jpg")))},
        {"picture path with an address",
         withFile(base, QStringLiteral("dawn"), fileEntry(QStringLiteral("https://elsewhere/a.jpg")))},
        {"picture path with an empty segment",
         withFile(base, QStringLiteral("dawn"), fileEntry(QStringLiteral("times//a.jpg")))},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto catalog = ThemeFiles::parse(catalogOf(
            {completeTheme(QStringLiteral("first")), row.theme, completeTheme(QStringLiteral("last"))}));
        EXPECT_EQ(idsOf(catalog), (QStringList{QStringLiteral("first"), QStringLiteral("last")}));
    }
}

TEST(ThemeCatalogParse, AcceptedEdgesAndDefaults) {
    QJsonObject theme = completeTheme(QString(64, u'z'));
    QJsonObject files = theme.value(QStringLiteral("files")).toObject();
    files.insert(QStringLiteral("preview"),
                 fileEntry(QStringLiteral("extra/p.jpg"), QStringLiteral("ABCDEF")));
    files.insert(QStringLiteral("../x"),
                 fileEntry(QStringLiteral("x.jpg"))); // cannot be a file name: left out
    files.insert(QStringLiteral("day"),
                 QJsonObject{{QStringLiteral("path"), QStringLiteral("times/Day_1.v2.jpg")},
                             {QStringLiteral("sha256"), QStringLiteral("ABC")},
                             {QStringLiteral("size"), 12.9}});
    theme.insert(QStringLiteral("files"), files);
    theme.insert(QStringLiteral("title"),
                 QJsonObject{{QStringLiteral("en"), QStringLiteral("A")}, {QStringLiteral("de"), 5}});
    theme.insert(QStringLiteral("thumb"), QStringLiteral("../thumbs/z.jpg"));
    theme.insert(QStringLiteral("cover"), QStringLiteral("no such slot"));
    theme.insert(QStringLiteral("size"), -5);

    const auto catalog = ThemeFiles::parse(
        catalogOf({theme, completeTheme(QStringLiteral("dup")), completeTheme(QStringLiteral("dup"))}));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->base, ThemeFiles::defaultBase());
    EXPECT_TRUE(catalog->base.endsWith(u'/'));
    EXPECT_EQ(idsOf(catalog), (QStringList{QString(64, u'z'), QStringLiteral("dup"), QStringLiteral("dup")}))
        << "an id of 64 characters is fine; duplicate ids stay";

    const ThemeInfo& t = catalog->themes[0];
    EXPECT_EQ(t.files.size(), 7);
    EXPECT_EQ(t.files.value(QStringLiteral("preview")).sha256, QStringLiteral("abcdef"));
    EXPECT_EQ(t.files.value(QStringLiteral("day")),
              (ThemeFile{QStringLiteral("times/Day_1.v2.jpg"), QStringLiteral("abc"), 12}));
    EXPECT_TRUE(t.title.isEmpty()) << "a title map with a value that is no text gives no titles";
    EXPECT_EQ(t.thumb, QString()) << "a thumbnail path outside the base is dropped";
    EXPECT_EQ(t.cover, QStringLiteral("no such slot")) << "any cover text is accepted";
    EXPECT_EQ(t.size, 0);
    EXPECT_EQ(t.thumbSha256, QString());
}

// Sizes beyond what a byte count can be never reach an integer conversion (undefined behaviour).
TEST(ThemeCatalogParse, SizesOutOfRangeCountAsNone) {
    QJsonObject theme = completeTheme(QStringLiteral("big"));
    QJsonObject files = theme.value(QStringLiteral("files")).toObject();
    QJsonObject day = files.value(QStringLiteral("day")).toObject();
    day.insert(QStringLiteral("size"), 1e300);
    files.insert(QStringLiteral("day"), day);
    theme.insert(QStringLiteral("files"), files);
    theme.insert(QStringLiteral("size"), -1e300);
    const auto catalog = ThemeFiles::parse(catalogOf({theme}));
    ASSERT_TRUE(catalog);
    EXPECT_EQ(catalog->themes[0].size, 0);
    EXPECT_EQ(catalog->themes[0].files.value(QStringLiteral("day")).size, 0);
}

TEST(ThemeInfoTitle, TitleFallsBackToEnglishThenUkrainianThenTheId) {
    ThemeInfo theme;
    theme.id = QStringLiteral("lake");
    theme.title = {{QStringLiteral("uk"), QStringLiteral("Озеро")},
                   {QStringLiteral("en"), QStringLiteral("Lake")},
                   {QStringLiteral("de"), QStringLiteral("See")}};
    EXPECT_EQ(theme.titleIn(QStringLiteral("de")), QStringLiteral("See"));
    EXPECT_EQ(theme.titleIn(QStringLiteral("pl")), QStringLiteral("Lake"));
    theme.title.remove(QStringLiteral("en"));
    EXPECT_EQ(theme.titleIn(QStringLiteral("pl")), QStringLiteral("Озеро"));
    theme.title.clear();
    EXPECT_EQ(theme.titleIn(QStringLiteral("pl")), QStringLiteral("lake"));
}

// A theme store (in a scratch XDG data folder) and a bundle of built-in themes.
class ThemePlacesTest : public ::testing::Test {
protected:
    ScratchHome home;
    QTemporaryDir bundleDir;
    ResourceBundle bundle{bundleDir.path()};
    QString store = ThemeFiles::dir();

    QString builtInPicture(const QString& id, const QString& slot) const {
        return bundleDir.path() + QStringLiteral("/Wallpapers/times/") + id + u'-' + slot +
               QStringLiteral(".jpg");
    }
    QString storedPicture(const QString& id, const QString& slot) const {
        return store + u'/' + id + u'/' + id + u'-' + slot + QStringLiteral(".jpg");
    }
    void put(const QString& path) const { ASSERT_TRUE(writeFile(path, "jpeg")); }
};

TEST_F(ThemePlacesTest, StoreLivesInTheUsersDataFolder) {
    EXPECT_EQ(store, home.dataHome() + QStringLiteral("/Velta/Themes"));
}

TEST_F(ThemePlacesTest, StoredCatalogueWinsOverTheBuiltInOneUnlessItIsUnusable) {
    const QString stored = store + QStringLiteral("/themes.json");
    const QString builtIn = bundleDir.path() + QStringLiteral("/Wallpapers/themes.json");

    EXPECT_EQ(ThemeFiles::catalog(bundle), (ThemeCatalog{ThemeFiles::defaultBase(), {}})) << "neither";

    ASSERT_TRUE(writeFile(builtIn, catalogOf({completeTheme(QStringLiteral("builtin"))})));
    EXPECT_EQ(idsOf(ThemeFiles::catalog(bundle)), QStringList{QStringLiteral("builtin")});

    const struct {
        const char* name;
        QByteArray data;
        const char* expected;
    } rows[] = {
        {"usable store catalogue", catalogOf({completeTheme(QStringLiteral("stored"))}), "stored"},
        {"malformed store catalogue", "{", "builtin"},
        {"store catalogue without a usable theme",
         catalogOf({QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}}}), "builtin"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeFile(stored, row.data));
        EXPECT_EQ(idsOf(ThemeFiles::catalog(bundle)), QStringList{QString::fromUtf8(row.expected)});
    }
}

TEST_F(ThemePlacesTest, PictureIsTakenFromTheBundleBeforeTheStore) {
    const QString lake = QStringLiteral("lake");
    EXPECT_FALSE(ThemeFiles::url(lake, QStringLiteral("day"), bundle));

    put(storedPicture(lake, QStringLiteral("day")));
    EXPECT_EQ(ThemeFiles::url(lake, QStringLiteral("day"), bundle),
              storedPicture(lake, QStringLiteral("day")));

    put(builtInPicture(lake, QStringLiteral("day")));
    EXPECT_EQ(ThemeFiles::url(lake, QStringLiteral("day"), bundle),
              builtInPicture(lake, QStringLiteral("day")));
}

TEST_F(ThemePlacesTest, ReadyWhenAllSixPicturesAreFoundInEitherPlace) {
    const QString lake = QStringLiteral("lake");
    const QStringList& slots = ThemeFiles::slots();
    for (qsizetype i = 0; i < slots.size(); ++i)
        put(i % 2 ? builtInPicture(lake, slots[i]) : storedPicture(lake, slots[i]));
    EXPECT_TRUE(ThemeFiles::ready(lake, bundle));

    ASSERT_TRUE(QFile::remove(builtInPicture(lake, slots[3])));
    EXPECT_FALSE(ThemeFiles::ready(lake, bundle));
}

TEST_F(ThemePlacesTest, ThumbnailIsTakenFromTheBundleBeforeTheStore) {
    const QString lake = QStringLiteral("lake");
    EXPECT_FALSE(ThemeFiles::thumbURL(lake, bundle));
    const QString stored = store + QStringLiteral("/thumbs/lake.jpg");
    put(stored);
    EXPECT_EQ(ThemeFiles::thumbURL(lake, bundle), stored);
    const QString builtIn = bundleDir.path() + QStringLiteral("/Wallpapers/thumbs/lake.jpg");
    put(builtIn);
    EXPECT_EQ(ThemeFiles::thumbURL(lake, bundle), builtIn);
}

TEST_F(ThemePlacesTest, CatalogueTextNeverLeadsOutOfItsFolder) {
    // Files that a careless join of the names below would reach.
    put(QDir::cleanPath(store + QStringLiteral("/../secret.jpg")));
    ASSERT_TRUE(QDir().mkpath(store + QStringLiteral("/lake/lake-day")));
    put(QDir::cleanPath(bundleDir.path() + QStringLiteral("/secret-day.jpg")));
    ASSERT_TRUE(QDir().mkpath(bundleDir.path() + QStringLiteral("/Wallpapers/times/x")));
    ASSERT_TRUE(QDir().mkpath(store + QStringLiteral("/thumbs")));
    put(QDir::cleanPath(store + QStringLiteral("/../thumbs.jpg")));

    EXPECT_FALSE(ThemeFiles::url(QStringLiteral("lake"), QStringLiteral("day/../../../secret"), bundle));
    EXPECT_FALSE(ThemeFiles::url(QStringLiteral("x/../../../secret"), QStringLiteral("day"), bundle));
    EXPECT_FALSE(ThemeFiles::url(QStringLiteral(".."), QStringLiteral("day"), bundle));
    EXPECT_FALSE(ThemeFiles::url(QString(), QStringLiteral("day"), bundle));
    EXPECT_FALSE(ThemeFiles::thumbURL(QStringLiteral("../../thumbs"), bundle));
    EXPECT_FALSE(ThemeFiles::ready(QStringLiteral("../lake"), bundle));
}

TEST(ResourceBundleLookup, ResourceOutsideTheBundleIsNotFound) {
    QTemporaryDir root;
    ASSERT_TRUE(writeFile(root.path() + QStringLiteral("/outside.jpg"), "jpeg"));
    ASSERT_TRUE(writeFile(root.path() + QStringLiteral("/bundle/Wallpapers/inside.jpg"), "jpeg"));
    const ResourceBundle bundle(root.path() + QStringLiteral("/bundle"));
    EXPECT_EQ(bundle.resource(QStringLiteral("inside"), QStringLiteral("jpg"), QStringLiteral("Wallpapers")),
              root.path() + QStringLiteral("/bundle/Wallpapers/inside.jpg"));
    EXPECT_FALSE(bundle.resource(QStringLiteral("../../outside"), QStringLiteral("jpg"),
                                 QStringLiteral("Wallpapers")));
    EXPECT_FALSE(bundle.resource(QStringLiteral("Wallpapers"), QStringLiteral(""), QString()))
        << "a folder is no resource";
}

} // namespace
