/*
 * Tests for the wallpaper agent and the systemd user units it writes. AgentRig joins a
 * LiveWallpaper to a scratch home, a fake desktop and a fake process runner. Each test builds a
 * fresh agent that asks the rig's fields, through lambdas, whether the user manager and the
 * application run, so a test can change them between calls. sync is judged by the systemctl
 * command lines the fake runner records and by which unit files exist in the units folder. tick is
 * judged by its result and by how often the fake desktop was read, and the unit-text tests need no
 * rig.
 */
#include "wallpaper/WallpaperAgent.h"

#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktopPictures.h"
#include "platform/fake/FakeProcessRunner.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "wallpaper/LiveWallpaper.h"
#include "wallpaper/ResourceBundle.h"
#include "wallpaper/Themes.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Members are built in declaration order, so each one here is built after everything it takes:
// bundle after bundleDir, defaults after home, themes after bundle, and wallpaper last. Reordering
// them would hand a member one that is not yet built.
struct AgentRig : ::testing::Test {
    ScratchHome home;
    ManualClock clock;
    QTemporaryDir bundleDir;
    ResourceBundle bundle{bundleDir.path()};
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json")};
    Settings settings{defaults};
    FakeDesktopPictures desktop;
    FakeProcessRunner processes;
    Themes themes{bundle, ThemeStoreConfig{QStringLiteral("https://themes.invalid/themes.json")}};
    LiveWallpaper wallpaper{LiveWallpaperParts{
        settings,
        themes,
        desktop,
        bundle,
        [] {
            return std::vector<PictureDisplay>{{QStringLiteral("A"), QRect(0, 0, 64, 36), 1}};
        },
        nullptr,
        {},
        home.dataHome() + QStringLiteral("/Wallpapers"),
        home.dataHome() + QStringLiteral("/stamps.json")}};
    // Read through the lambdas in agent() only when the agent asks, so a test can flip them before
    // its next sync or tick.
    bool managerRuns = true;
    bool applicationRuns = false;
    QString executable = QStringLiteral("/opt/Flurrin/bin/flurrin");

    void SetUp() override { ensureCoreApplication(); }

    // Returns a new agent on every call. Nothing is kept between agents except the unit files and
    // the fake runner's record, so a second sync sees only what the first one left on disk.
    WallpaperAgent agent() {
        return WallpaperAgent({settings,
                               wallpaper,
                               themes,
                               processes,
                               executable,
                               {QStringLiteral("XDG_DATA_HOME=") + home.dataHome()},
                               [this] { return managerRuns; },
                               [this] { return applicationRuns; }});
    }
    // Full path of a unit file, given its name, inside the agent's units folder.
    QString unit(const QString& name) const { return WallpaperUnits::folder() + u'/' + name; }
    // Chooses a theme by code, with no catalogue to judge it against.
    void choose(qint64 code, bool times) {
        // wallpaperFile is set with the code so the choice names a file. times decides the
        // outcome: true makes sync install the timer units, false makes it remove them.
        defaults.set(QStringLiteral("wallpaper"), code);
        defaults.set(QStringLiteral("wallpaperFile"), QStringLiteral("lake"));
        settings.setWallpaperTimes(times);
    }
};

// Builds the expected command line, e.g. {"daemon-reload"} becomes systemctl --user daemon-reload.
QStringList systemctl(std::initializer_list<const char*> arguments) {
    QStringList run{QStringLiteral("systemctl"), QStringLiteral("--user")};
    for (const char* a : arguments)
        run << QString::fromUtf8(a);
    return run;
}

// Walks one lifecycle. Installing writes both units, then reloads, enables and restarts the timer.
// A repeat with nothing changed runs nothing. A moved executable rewrites the service and runs the
// same three commands. Turning times off disables with --now, reloads and deletes both files, and
// a further sync is idle.
TEST_F(AgentRig, TheUnitsArePresentExactlyWhileAThemeFollowsTheTimeOfDay) {
    choose(100, true);
    agent().sync();
    EXPECT_EQ(processes.runs,
              (std::vector<QStringList>{systemctl({"daemon-reload"}),
                                        systemctl({"enable", "ua.brisvane.velta.wallpaper.timer"}),
                                        systemctl({"restart", "ua.brisvane.velta.wallpaper.timer"})}));
    const QString service = QString::fromUtf8(readFile(unit(WallpaperUnits::service)));
    EXPECT_TRUE(
        service.contains(QStringLiteral("ExecStart=\"/opt/Flurrin/bin/flurrin\" --wallpaper-tick\n")));
    EXPECT_TRUE(service.contains(QStringLiteral("Environment=\"XDG_DATA_HOME=") + home.dataHome() + u'"'));
    // The timer fires again 600 seconds after it last activated.
    EXPECT_TRUE(readFile(unit(WallpaperUnits::timer)).contains("OnUnitActiveSec=600"));

    processes.runs.clear();
    agent().sync();
    EXPECT_TRUE(processes.runs.empty()) << "up to date: the running timer is left alone";

    executable = QStringLiteral("/home/me/Apps/Flurrin/bin/flurrin");
    agent().sync();
    EXPECT_EQ(processes.runs.size(), 3u) << "moved: rewritten and reloaded";
    EXPECT_TRUE(readFile(unit(WallpaperUnits::service)).contains("/home/me/Apps/Flurrin/bin/flurrin"));

    processes.runs.clear();
    choose(100, false);
    agent().sync();
    EXPECT_EQ(processes.runs,
              (std::vector<QStringList>{systemctl({"disable", "--now", "ua.brisvane.velta.wallpaper.timer"}),
                                        systemctl({"daemon-reload"})}));
    EXPECT_FALSE(QFileInfo::exists(unit(WallpaperUnits::service)));
    EXPECT_FALSE(QFileInfo::exists(unit(WallpaperUnits::timer)));
    processes.runs.clear();
    agent().sync();
    EXPECT_TRUE(processes.runs.empty());
}

// The first sync has an empty executable and the second has no running user manager. Neither sync
// runs a command or writes a unit, though the theme still follows the time of day.
TEST_F(AgentRig, NoExecutableOrNoUserManagerMeansNoAgent) {
    choose(100, true);
    executable.clear();
    agent().sync();
    executable = QStringLiteral("/opt/flurrin");
    managerRuns = false;
    agent().sync();
    EXPECT_TRUE(processes.runs.empty());
    EXPECT_FALSE(QFileInfo::exists(unit(WallpaperUnits::service)));
}

// The tick chooses its desktop's backend the way the application did, and reaches that desktop's tools
// over the same session bus: the unit carries both. A session without a desktop name carries an empty one,
// so the user manager's own environment cannot choose another backend.
TEST(WallpaperUnits, TheUnitCarriesTheDesktopAndItsSessionBus) {
    // A null bus also means unset: that row expects no bus entry at all.
    const struct {
        const char* desktop; // null: unset
        const char* bus;
        QStringList carried;
        QStringList notCarried;
    } rows[] = {
        {"GNOME",
         "unix:path=/run/user/1000/bus",
         {QStringLiteral("XDG_CURRENT_DESKTOP=GNOME"),
          QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus")},
         {}},
        {nullptr,
         nullptr,
         {QStringLiteral("XDG_CURRENT_DESKTOP=")},
         {QStringLiteral("DBUS_SESSION_BUS_ADDRESS")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.desktop ? row.desktop : "no desktop");
        // The guard's one-argument form is used for the rows whose variable is unset.
        const auto desktop = row.desktop ? std::make_unique<EnvGuard>("XDG_CURRENT_DESKTOP", row.desktop)
                                         : std::make_unique<EnvGuard>("XDG_CURRENT_DESKTOP");
        const auto bus = row.bus ? std::make_unique<EnvGuard>("DBUS_SESSION_BUS_ADDRESS", row.bus)
                                 : std::make_unique<EnvGuard>("DBUS_SESSION_BUS_ADDRESS");
        const QStringList environment = WallpaperAgent::currentEnvironment();
        for (const QString& entry : row.carried)
            EXPECT_TRUE(environment.contains(entry)) << entry.toStdString();
        for (const QString& name : row.notCarried)
            EXPECT_FALSE(environment.join(u'\n').contains(name)) << name.toStdString();
        const auto service = WallpaperUnits::serviceText(QStringLiteral("/opt/flurrin"), environment);
        ASSERT_TRUE(service);
        for (const QString& entry : row.carried)
            EXPECT_TRUE(service->contains(QStringLiteral("Environment=\"") + entry + u'"'));
    }
}

TEST(WallpaperUnits, TheGeneratedUnitsPassSystemdsCheck) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty()) GTEST_SKIP() << "systemd-analyze is not installed: the units are not verified";
    QTemporaryDir dir;
    // An executable whose path needs quoting.
    const QString program = dir.path() + QStringLiteral("/my apps/flurrin%1");
    ASSERT_TRUE(writeFile(program, "#!/bin/sh\n"));
    // Made executable so the ExecStart target is a real program when systemd-analyze checks it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto service = WallpaperUnits::serviceText(
        program, {QStringLiteral("XDG_DATA_HOME=/home/me/my data"), QStringLiteral("DISPLAY=:0")});
    ASSERT_TRUE(service);
    ASSERT_TRUE(writeFile(dir.path() + u'/' + WallpaperUnits::service, service->toUtf8()));
    ASSERT_TRUE(writeFile(dir.path() + u'/' + WallpaperUnits::timer, WallpaperUnits::timerText().toUtf8()));
    QProcess verify;
    verify.start(analyze, {QStringLiteral("verify"), dir.path() + u'/' + WallpaperUnits::service,
                           dir.path() + u'/' + WallpaperUnits::timer});
    // Fails the test if verify has not finished within 30 s.
    ASSERT_TRUE(verify.waitForFinished(30000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().toStdString();
}

TEST_F(AgentRig, TheTickLeavesThePictureToARunningApplicationUnlessForced) {
    applicationRuns = true;
    {
        // Unset only within this block. The forced guard below takes over for the rest of the
        // test.
        EnvGuard unforced("VELTA_TICK_FORCE");
        // With the application running, an unforced tick succeeds without touching the desktop.
        EXPECT_EQ(agent().tick(), 0);
        EXPECT_EQ(desktop.reads, 0);
    }
    EnvGuard forced("VELTA_TICK_FORCE", "1");
    EXPECT_EQ(agent().tick(), 0);
    EXPECT_GE(desktop.reads, 1) << "applied, then tidied";
}

} // namespace
