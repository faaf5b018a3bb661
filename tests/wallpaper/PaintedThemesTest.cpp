#include "wallpaper/village/PaintedThemes.h"

#include "support/ScratchHome.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/ThemeFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

QString digestOf(const QString& path) {
    return QString::fromLatin1(QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256).toHex());
}

// Every picture and thumbnail the catalogue lists exists under `folder` with its digest and size.
void expectFilesMatch(const QString& folder, const ThemeCatalog& catalog) {
    for (const ThemeInfo& theme : catalog.themes) {
        SCOPED_TRACE(theme.id.toStdString());
        qint64 total = 0;
        for (const QString& slot : ThemeFiles::slots()) {
            const ThemeFile& file = theme.files[slot];
            EXPECT_EQ(file.path, QStringLiteral("times/") + theme.id + u'-' + slot + QStringLiteral(".jpg"));
            const QString path = folder + u'/' + file.path;
            EXPECT_EQ(digestOf(path), file.sha256) << slot.toStdString();
            EXPECT_EQ(QFileInfo(path).size(), file.size);
            total += file.size;
        }
        EXPECT_EQ(theme.size, total);
        EXPECT_EQ(digestOf(folder + u'/' + theme.thumb), theme.thumbSha256);
        EXPECT_EQ(theme.title.size(), 7);
    }
}

TEST(PaintedThemes, SlotsShowTheSunAtTheirElevations) {
    const PaintedThemes::Theme& theme = PaintedThemes::all().front();
    const auto elevation = [&](const char* slot) {
        const double t = PaintedThemes::slotMoment(theme, QString::fromLatin1(slot));
        return SkyClock(t, theme.place.lat, theme.place.lon).sunElevation;
    };
    EXPECT_NEAR(elevation("dawn"), -1, 0.2);
    EXPECT_NEAR(elevation("golden"), 4, 0.2);
    EXPECT_NEAR(elevation("sunset"), -1, 0.2);
    EXPECT_NEAR(elevation("blue"), -6, 0.2);
    EXPECT_NEAR(elevation("night"), -20, 0.2);
    EXPECT_GT(elevation("day"), 15);
    // Dawn rises in the morning; the others follow noon in the order of the day.
    double previous = 0;
    for (const QString& slot : ThemeFiles::slots()) {
        const double t = PaintedThemes::slotMoment(theme, slot);
        EXPECT_GT(t, previous) << slot.toStdString();
        previous = t;
    }
}

TEST(PaintedThemes, TheFallbackThemeIsBuiltIn) {
    EXPECT_EQ(PaintedThemes::all().front().id, QStringLiteral("wow-070"));
    for (const auto& theme : PaintedThemes::all())
        EXPECT_TRUE(ThemeFiles::isValidId(theme.id));
}

TEST(PaintedThemes, PaintedCatalogueParsesAndEveryDigestMatchesItsFile) {
    ScratchHome home;
    const QString folder = home.path() + QStringLiteral("/Wallpapers");
    const PaintedThemes::Theme& theme = PaintedThemes::all().front();
    ASSERT_EQ(PaintedThemes::paint(folder, QSize(480, 270), {theme}), std::nullopt);

    const auto catalog = ThemeFiles::parse(readFile(folder + QStringLiteral("/themes.json")));
    ASSERT_TRUE(catalog);
    ASSERT_EQ(catalog->themes.size(), 1U);
    expectFilesMatch(folder, *catalog);
    EXPECT_EQ(QImage(folder + QStringLiteral("/times/wow-070-night.jpg")).size(), QSize(480, 270));
    EXPECT_EQ(QImage(folder + QStringLiteral("/thumbs/wow-070.jpg")).width(), 480);

    // Found as built-in pictures by the lookup rules.
    const ResourceBundle bundle(home.path());
    EXPECT_TRUE(ThemeFiles::ready(QStringLiteral("wow-070"), bundle));
    EXPECT_TRUE(ThemeFiles::thumbURL(QStringLiteral("wow-070"), bundle));
    EXPECT_EQ(ThemeFiles::catalog(bundle).themes.front().id, QStringLiteral("wow-070"));

    // The same seeds paint the same bytes.
    const QString again = home.path() + QStringLiteral("/again");
    ASSERT_EQ(PaintedThemes::paint(again, QSize(480, 270), {theme}), std::nullopt);
    EXPECT_EQ(readFile(again + QStringLiteral("/themes.json")),
              readFile(folder + QStringLiteral("/themes.json")));
}

TEST(PaintedThemes, AFolderThatCannotBeMadeIsReported) {
    ScratchHome home;
    ASSERT_TRUE(writeFile(home.path() + QStringLiteral("/file"), "x"));
    const auto failure = PaintedThemes::paint(home.path() + QStringLiteral("/file/sub"), QSize(64, 36));
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->contains(QStringLiteral("/file/sub")));
}

TEST(PaintedThemes, TheBuildPaintedEveryBuiltInTheme) {
    const QString folder = QStringLiteral(FLURRIN_BUILT_WALLPAPERS);
    const auto catalog = ThemeFiles::parse(readFile(folder + QStringLiteral("/themes.json")));
    ASSERT_TRUE(catalog) << "the build writes " << folder.toStdString();
    ASSERT_EQ(catalog->themes.size(), PaintedThemes::all().size());
    EXPECT_EQ(catalog->themes.front().id, QStringLiteral("wow-070"));
    expectFilesMatch(folder, *catalog);
    EXPECT_EQ(QImage(folder + QStringLiteral("/times/wow-070-day.jpg")).size(), QSize(2560, 1440));
}

} // namespace
