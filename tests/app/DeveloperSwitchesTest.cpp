#include "ProgramRun.h"
#include "support/ScratchHome.h"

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

TEST(DeveloperSwitches, ArtExportWritesPicturesAndAMissingFolderIsNoError) {
    ScratchHome home;
    const QString folder = home.path() + QStringLiteral("/art");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(runProgram(home, {QStringLiteral("VELTA_ART_EXPORT=") + folder}).status, 0);
    for (const char* name : {"star", "lump", "snowball"})
        EXPECT_TRUE(QFile::exists(folder + u'/' + QLatin1String(name) + QStringLiteral(".png"))) << name;

    EXPECT_EQ(
        runProgram(home, {QStringLiteral("VELTA_ART_EXPORT=") + home.path() + QStringLiteral("/missing")})
            .status,
        0);
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/missing")));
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
        EXPECT_EQ(run.status, 0) << c.name;
        EXPECT_EQ(run.out, QString::fromUtf8(c.printed)) << c.name << ": the first switch wins";
    }
    EXPECT_EQ(readFile(store + QStringLiteral(".flurrin-backup")), other)
        << "the backup lies beside the named file";
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/.xscreensaver")));
    EXPECT_FALSE(QFile::exists(home.dataHome() + QStringLiteral("/Velta")));
}

} // namespace
