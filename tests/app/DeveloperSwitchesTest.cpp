#include "ProgramRun.h"
#include "support/ScratchHome.h"
#include "support/SkyPixel.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace flurrin::test;

namespace {

TEST(DeveloperSwitches, PhaseTablePrintsEveryHalfHourFromFiveToHalfPastTen) {
    ScratchHome home;
    const ProgramRun run =
        runProgram(home, {QStringLiteral("VELTA_PHASES=1"), QStringLiteral("VELTA_ART_EXPORT=/nonexistent"),
                          QStringLiteral("VELTA_SNAPSHOT=") + home.path()});
    EXPECT_EQ(run.status, 0);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 36) << "the earlier switch wins: only the table is printed";
    EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("*.png")}).isEmpty());
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("05:00  sun ")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("22:30  sun ")));
    const QRegularExpression line(
        QStringLiteral(u"^\\d\\d:(00|30)  sun [ -]{0,2}\\d+\\.\\d°  [a-z]+ → [a-z]+ 0\\.(00|25|50|75)$"));
    for (const QString& l : lines)
        EXPECT_TRUE(line.match(l).hasMatch()) << l.toStdString();
}

TEST(DeveloperSwitches, ArtExportWritesPicturesAndAMissingFolderFailsSayingWhy) {
    ScratchHome home;
    const QString folder = home.path() + QStringLiteral("/art");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(runProgram(home, {QStringLiteral("VELTA_ART_EXPORT=") + folder}).status, 0);
    for (const char* name : {"star", "lump", "snowball"})
        EXPECT_TRUE(QFile::exists(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"))) << name;

    const QString missing = home.path() + QStringLiteral("/missing");
    const ProgramRun failed = runProgram(home, {QStringLiteral("VELTA_ART_EXPORT=") + missing});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(missing)) << failed.err.toStdString();
    EXPECT_FALSE(QFile::exists(missing));

    // A picture that cannot be written (a folder stands in its place): the others are still written.
    const QString blocked = home.path() + QStringLiteral("/blocked");
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/star.png")));
    const ProgramRun unwritable = runProgram(home, {QStringLiteral("VELTA_ART_EXPORT=") + blocked});
    EXPECT_TRUE(QFile::exists(blocked + QStringLiteral("/lump.png")));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(unwritable.err.contains(QStringLiteral("could not be written")))
        << unwritable.err.toStdString();
}

TEST(DeveloperSwitches, MainSnapshotRendersTheWindowHeadlessAtTheAskedHeight) {
    ScratchHome home;
    const QString picture = home.path() + QStringLiteral("/main.png");
    const struct {
        const char* height; // none: unset
        int expected;
    } rows[] = {{nullptr, 1500}, {"900", 900}, {"tall", 1500}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.height ? row.height : "unset");
        QFile::remove(picture);
        QStringList environment{QStringLiteral("VELTA_MAIN_SNAPSHOT=") + picture,
                                QStringLiteral("VELTA_LANG=en")};
        if (row.height) environment << QStringLiteral("VELTA_SNAPSHOT_H=") + QLatin1String(row.height);
        const ProgramRun run = runProgram(home, environment);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(picture);
        ASSERT_EQ(image.size(), QSize(760, row.expected));
        // The dark window under the content, the night header lighter toward its foot, the gold button.
        const QColor background = image.pixelColor(4, row.expected - 4);
        EXPECT_LT(background.red() + background.green() + background.blue(), 60)
            << background.name().toStdString();
        EXPECT_LT(background.red(), background.blue());
        const QColor sky = skyPixel(image, 2, 42);
        const QColor lowerSky = skyPixel(image, 2, 140);
        EXPECT_GT(lowerSky.blue(), sky.blue() + 20);
        // Clear of the column's scroll bar, which shows when the sections are taller than the picture.
        const QColor gold = image.pixelColor(700, 158);
        EXPECT_GT(gold.red(), 200) << gold.name().toStdString();
        EXPECT_GT(gold.red(), gold.blue() + 50) << gold.name().toStdString();
    }

    const QString unwritable = home.path() + QStringLiteral("/missing/main.png");
    const ProgramRun failed = runProgram(
        home, {QStringLiteral("VELTA_MAIN_SNAPSHOT=") + unwritable, QStringLiteral("VELTA_SNAPSHOT_H=200")});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.count(u'\n'), 1) << failed.err.toStdString();
    EXPECT_TRUE(failed.err.contains(unwritable)) << failed.err.toStdString();
}

TEST(DeveloperSwitches, WelcomeSnapshotRendersEveryGuidePageHeadless) {
    ScratchHome home;
    const QString picture = home.path() + QStringLiteral("/guide.png");
    const auto render = [&](const char* page) {
        QFile::remove(picture);
        QStringList environment{QStringLiteral("VELTA_WELCOME_SNAPSHOT=") + picture,
                                QStringLiteral("VELTA_LANG=en")};
        if (page) environment << QStringLiteral("VELTA_GUIDE_PAGE=") + QLatin1String(page);
        const ProgramRun run = runProgram(home, environment);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(picture);
        EXPECT_EQ(image.size(), QSize(700, 610));
        // Below the header, where no snow falls: the page's own texts and buttons.
        return image.copy(0, 250, 700, 360);
    };
    std::vector<QImage> pages;
    for (const char* page : {"0", "1", "2", "3", "4", "5"}) {
        SCOPED_TRACE(page);
        pages.push_back(render(page));
        for (std::size_t other = 0; other + 1 < pages.size(); ++other)
            EXPECT_NE(pages.back(), pages[other]) << "page " << other;
    }
    const struct {
        const char* value; // none: unset
        std::size_t shows;
    } rows[] = {{nullptr, 0}, {"three", 0}, {"2.5", 0}, {"9", 5}, {"-3", 0}, {"+1", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value ? row.value : "unset");
        EXPECT_EQ(render(row.value), pages[row.shows]);
    }

    const QString unwritable = home.path() + QStringLiteral("/missing/guide.png");
    const ProgramRun failed = runProgram(home, {QStringLiteral("VELTA_WELCOME_SNAPSHOT=") + unwritable});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains(unwritable)) << failed.err.toStdString();
}

TEST(DeveloperSwitches, VillageSnapshotWritesSixPicturesOfTheDayHeadless) {
    ScratchHome home;
    const QString folder = home.path() + QStringLiteral("/village");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(runProgram(home, {QStringLiteral("VELTA_SNAPSHOT=") + folder}).status, 0);
    const QStringList expected{QStringLiteral("wall-0750.png"), QStringLiteral("wall-1200.png"),
                               QStringLiteral("wall-1630.png"), QStringLiteral("wall-1715.png"),
                               QStringLiteral("wall-1800.png"), QStringLiteral("wall-2230.png")};
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
    // Without a screen the pictures are 1440 x 900; noon is brighter than half past ten at night.
    const QImage noon(folder + QStringLiteral("/wall-1200.png"));
    const QImage night(folder + QStringLiteral("/wall-2230.png"));
    ASSERT_EQ(noon.size(), QSize(1440, 900));
    EXPECT_GT(qGray(noon.pixel(720, 50)), qGray(night.pixel(720, 50)) + 60);

    const ProgramRun missing =
        runProgram(home, {QStringLiteral("VELTA_SNAPSHOT=") + home.path() + QStringLiteral("/missing")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("/missing"))) << missing.err.toStdString();
}

TEST(DeveloperSwitches, StoreSwitchSelectsTheScreenSaverInTheNamedFileOnly) {
    ScratchHome home;
    const QString store = home.path() + QStringLiteral("/store copy");
    const QStringList environment{
        QStringLiteral("FLURRIN_WALLPAPER_STORE=") + store, QStringLiteral("HOME=") + home.path(),
        QStringLiteral("XDG_DATA_HOME=") + home.dataHome(), QStringLiteral("VELTA_PHASES=1")};
    const QByteArray other = "timeout: 0:05:00\nmode: one\nselected: 0\nprograms: maze -root\n";
    const struct {
        const char* name;
        std::optional<QByteArray> store; // none: a folder stands where the file should be
        const char* printed;
    } cases[] = {
        {"another program chosen", other, "before selected: false\nselect: true\nafter selected: true\n"},
        {"ours already chosen", QByteArray(), "before selected: true\nselect: true\nafter selected: true\n"},
        {"unreadable store", std::nullopt, "before selected: false\nselect: false\nafter selected: false\n"},
    };
    for (const auto& c : cases) {
        if (c.store && !c.store->isEmpty()) {
            ASSERT_TRUE(writeFile(store, *c.store));
        }
        if (!c.store) {
            QFile::remove(store);
            ASSERT_TRUE(QDir().mkpath(store));
        }
        const ProgramRun run = runProgram(home, environment);
        EXPECT_EQ(run.status, c.store ? 0 : 1) << c.name << ": a failed selection ends with status 1";
        EXPECT_EQ(run.out, QString::fromUtf8(c.printed)) << c.name << ": the first switch wins";
    }
    EXPECT_EQ(readFile(store + QStringLiteral(".flurrin-backup")), other)
        << "the backup lies beside the named file";
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/.xscreensaver")));
    EXPECT_FALSE(QFile::exists(home.dataHome() + QStringLiteral("/Velta")));
}

} // namespace
