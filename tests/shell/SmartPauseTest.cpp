#include "desktop/Desktop.h"
#include "foundation/Defaults.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakePower.h"
#include "platform/freedesktop/ProcProcessTable.h"
#include "platform/freedesktop/SystemPower.h"
#include "shell/SmartPauseMonitor.h"
#include "shell/fake/FakeScheduler.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

constexpr std::int32_t playerPid = 700;
constexpr std::int32_t zoomPid = 800;
constexpr std::int32_t editorPid = 900;

// The smart pause over scripted power, inhibitors, processes and a 1440x900 desktop.
struct Smart {
    ScratchHome home;
    EnvGuard noFake{"VELTA_FAKE_PAUSE"};
    FakeDesktop desktop;
    DesktopScope scope{desktop.sources()};
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json"), 0};
    Settings settings{defaults};
    FakePower* power;
    FakeInhibitors* inhibitors;
    FakeProcessTable* processes;
    std::unique_ptr<SmartPauseMonitor> smart;
    std::vector<std::optional<PauseReason>> changes;

    Smart() {
        auto p = std::make_unique<FakePower>();
        auto i = std::make_unique<FakeInhibitors>();
        auto t = std::make_unique<FakeProcessTable>();
        power = p.get();
        inhibitors = i.get();
        processes = t.get();
        processes->processes = {{playerPid, {10, QStringLiteral("mpv")}},
                                {zoomPid, {20, QStringLiteral("zoom")}},
                                {editorPid, {30, QStringLiteral("gedit")}}};
        smart = std::make_unique<SmartPauseMonitor>(
            settings, SmartPauseSources{std::move(p), std::move(i), std::move(t)});
        smart->onChange = [this](std::optional<PauseReason> r) { changes.push_back(r); };
    }
    // A window of `pid`, focused when `front`.
    void window(std::uint32_t id, std::int32_t pid, QSize size, bool front, const QString& wmClass = {}) {
        ClientWindow& w = desktop.addWindow(id, QRect(QPoint(0, 0), size));
        w.pid = pid;
        w.wmClass = wmClass;
        if (front) desktop.windows->active = id;
    }
};

TEST(SmartPause, DetectionTable) {
    struct Case {
        const char* name;
        std::function<void(Smart&)> setUp;
        std::optional<PauseReason> expected;
    };
    const auto battery = [](int current, int maximum, bool discharging) {
        return [=](Smart& s) { s.power->current = {Battery{current, maximum, discharging}}; };
    };
    const auto video = [](int width, int height, bool holds) {
        return [=](Smart& s) {
            s.window(1, playerPid, QSize(width, height), true);
            if (holds) s.inhibitors->pids = {playerPid};
        };
    };
    const std::vector<Case> cases = {
        {"nothing", [](Smart&) {}, std::nullopt},
        {"battery 15 % discharging", battery(15, 100, true), PauseReason::battery},
        {"battery 16 % discharging", battery(16, 100, true), std::nullopt},
        {"battery 10 % charging", battery(10, 100, false), std::nullopt},
        {"battery of capacity 0", battery(0, 0, true), std::nullopt},
        {"battery 3 of 20 (15 %)", battery(3, 20, true), PauseReason::battery},
        {"power-saver profile", [](Smart& s) { s.power->lowPower = true; }, PauseReason::battery},
        {"video 1439x899 on a 1440x900 screen", video(1439, 899, true), PauseReason::video},
        {"video 1441x901 (larger by 1)", video(1441, 901, true), PauseReason::video},
        {"video 1438 wide", video(1438, 900, true), std::nullopt},
        {"video 898 high", video(1440, 898, true), std::nullopt},
        {"full screen without an inhibitor", video(1440, 900, false), std::nullopt},
        {"inhibitor held by a window behind the front one",
         [](Smart& s) {
             s.window(2, editorPid, QSize(800, 600), true);
             s.window(1, playerPid, QSize(1440, 900), false);
             s.inhibitors->pids = {playerPid};
         },
         std::nullopt},
        {"minimised full-screen window",
         [](Smart& s) {
             s.window(1, playerPid, QSize(1440, 900), true);
             s.desktop.windows->clients.back().hidden = true;
             s.inhibitors->pids = {playerPid};
         },
         std::nullopt},
        {"call app in front",
         [](Smart& s) {
             s.window(3, zoomPid, QSize(900, 700), true);
             s.inhibitors->pids = {zoomPid};
         },
         PauseReason::call},
        {"call app behind another app",
         [](Smart& s) {
             s.window(2, editorPid, QSize(800, 600), true);
             s.inhibitors->pids = {editorPid, zoomPid};
         },
         PauseReason::call},
        {"call app known by its window class",
         [](Smart& s) {
             s.window(2, editorPid, QSize(800, 600), false, QStringLiteral("libreoffice-impress"));
             s.inhibitors->pids = {editorPid};
         },
         PauseReason::call},
        {"call app without an inhibitor", [](Smart& s) { s.window(3, zoomPid, QSize(900, 700), true); },
         std::nullopt},
        {"low battery beats a call",
         [](Smart& s) {
             s.power->current = {Battery{5, 100, true}};
             s.inhibitors->pids = {zoomPid};
         },
         PauseReason::battery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Smart s;
        c.setUp(s);
        s.smart->check();
        EXPECT_EQ(s.smart->reason(), c.expected);
    }
}

TEST(SmartPause, DeveloperSwitchNamesTheReasonUnlessTheFeatureIsOff) {
    const std::vector<std::pair<QByteArray, PauseReason>> cases = {{"battery", PauseReason::battery},
                                                                   {"call", PauseReason::call},
                                                                   {"", PauseReason::video},
                                                                   {"anything", PauseReason::video}};
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value.toStdString());
        Smart s;
        EnvGuard fake("VELTA_FAKE_PAUSE", value);
        s.smart->check();
        EXPECT_EQ(s.smart->reason(), expected);
        s.settings.setSmartPause(false);
        s.smart->check();
        EXPECT_EQ(s.smart->reason(), std::nullopt);
    }
}

TEST(SmartPause, SwitchingOffClearsWithOneCallback) {
    Smart s;
    s.power->current = {Battery{10, 100, true}};
    s.smart->check();
    s.smart->check();
    ASSERT_EQ(s.changes, (std::vector<std::optional<PauseReason>>{PauseReason::battery}));
    s.settings.setSmartPause(false);
    s.smart->check();
    s.smart->check();
    EXPECT_EQ(s.changes, (std::vector<std::optional<PauseReason>>{PauseReason::battery, std::nullopt}));
}

TEST(SmartPause, ShowAnywayHoldsUntilAPassFindsNothing) {
    Smart s;
    EnvGuard fake("VELTA_FAKE_PAUSE", "video");
    s.smart->check();
    ASSERT_EQ(s.smart->reason(), PauseReason::video);

    s.smart->showAnyway();
    EXPECT_EQ(s.smart->reason(), std::nullopt);
    EXPECT_EQ(s.smart->overridden(), PauseReason::video);
    EXPECT_EQ(s.changes.back(), std::nullopt);
    // The video goes on: the snow stays.
    const std::size_t calls = s.changes.size();
    s.smart->check();
    EXPECT_EQ(s.smart->reason(), std::nullopt);
    EXPECT_EQ(s.changes.size(), calls) << "no callback while the override holds";

    // Another reason takes over; the override of video survives it.
    {
        EnvGuard battery("VELTA_FAKE_PAUSE", "battery");
        s.smart->check();
        EXPECT_EQ(s.smart->reason(), PauseReason::battery);
        EXPECT_EQ(s.smart->overridden(), PauseReason::video);
    }
    // Video again: cleared by the override.
    s.smart->check();
    EXPECT_EQ(s.smart->reason(), std::nullopt);

    // Nothing found: the override is forgotten and the next video hides the snow again.
    {
        EnvGuard none("VELTA_FAKE_PAUSE");
        s.smart->check();
        EXPECT_EQ(s.smart->overridden(), std::nullopt);
    }
    s.smart->check();
    EXPECT_EQ(s.smart->reason(), PauseReason::video);

    // Showing anyway without a reason does nothing.
    Smart quiet;
    quiet.smart->showAnyway();
    EXPECT_TRUE(quiet.changes.empty());
    EXPECT_EQ(quiet.smart->overridden(), std::nullopt);
}

TEST(SmartPause, ChecksEverySecondAndAsksTheSystemAgainEachPass) {
    FakeScheduler scheduler;
    Smart s;
    s.smart->start(scheduler);
    EXPECT_EQ(s.power->refreshes, 1) << "one pass at once";
    s.power->current = {Battery{10, 100, true}};
    scheduler.advance(1);
    EXPECT_EQ(s.smart->reason(), PauseReason::battery);
    EXPECT_EQ(s.power->refreshes, 2);
    EXPECT_EQ(s.inhibitors->refreshes, 2);
}

TEST(SmartPause, SwitchedOffItAsksTheSystemNothing) {
    FakeScheduler scheduler;
    Smart s;
    s.settings.setSmartPause(false);
    s.power->current = {Battery{10, 100, true}};
    s.smart->start(scheduler);
    scheduler.advance(5);
    EXPECT_EQ(s.power->refreshes, 0);
    EXPECT_EQ(s.inhibitors->refreshes, 0);
    EXPECT_EQ(s.smart->reason(), std::nullopt);

    s.settings.setSmartPause(true);
    s.smart->check(); // as switching it on does
    EXPECT_EQ(s.power->refreshes, 1);
    EXPECT_EQ(s.smart->reason(), std::nullopt) << "answers from before it was switched off decide nothing";
    scheduler.advance(1);
    EXPECT_EQ(s.smart->reason(), PauseReason::battery);
}

TEST(SmartPause, AReusedProcessIdIsLookedUpAgain) {
    Smart s;
    constexpr std::int32_t pid = 4242;
    s.processes->processes[pid] = {100, QStringLiteral("bash")};
    s.inhibitors->pids = {pid};
    s.smart->check();
    s.smart->check();
    EXPECT_EQ(s.smart->reason(), std::nullopt);
    EXPECT_EQ(s.processes->identityLookups, 1) << "the answer is kept";

    // The shell ended and a call application got the same process id.
    s.processes->processes[pid] = {250, QStringLiteral("zoom")};
    s.smart->check();
    EXPECT_EQ(s.smart->reason(), PauseReason::call);
}

TEST(SmartPause, SysfsBatteriesLeaveOutPeripheralsAndMains) {
    ScratchHome home;
    const QString root = home.path() + QStringLiteral("/power_supply");
    const auto put = [&](const char* dev, const char* file, const char* text) {
        ASSERT_TRUE(
            writeFile(root + QLatin1Char('/') + QLatin1String(dev) + QLatin1Char('/') + QLatin1String(file),
                      QByteArray(text) + '\n'));
    };
    put("AC", "type", "Mains");
    put("AC", "online", "1");
    put("BAT0", "type", "Battery");
    put("BAT0", "status", "Discharging");
    put("BAT0", "capacity", "12");
    put("BAT1", "type", "Battery");
    put("BAT1", "status", "Charging");
    put("BAT1", "energy_now", "30000000");
    put("BAT1", "energy_full", "40000000");
    put("hidpp_battery_0", "type", "Battery");
    put("hidpp_battery_0", "scope", "Device");
    put("hidpp_battery_0", "status", "Discharging");
    put("hidpp_battery_0", "capacity", "5");
    EXPECT_EQ(SystemPower::readSysfs(root),
              (std::vector<Battery>{Battery{12, 100, true}, Battery{75, 100, false}}));
    EXPECT_TRUE(SystemPower::readSysfs(home.path() + QStringLiteral("/missing")).empty());
}

TEST(SmartPause, ProcessStartTimeFollowsTheLastParenthesis) {
    ScratchHome home;
    const QString root = home.path() + QStringLiteral("/proc");
    // A command name with a space and a parenthesis; the start time is the 22nd field.
    ASSERT_TRUE(
        writeFile(root + QStringLiteral("/77/stat"),
                  "77 (evil) name) S 1 77 77 0 -1 4194560 100 0 0 0 1 2 0 0 20 0 1 0 123456 1000 10\n"));
    ASSERT_TRUE(writeFile(root + QStringLiteral("/77/comm"), "evil) name\n"));
    const ProcProcessTable table(root);
    EXPECT_EQ(table.startTime(77), 123456u);
    const auto id = table.identity(77);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->executable, QStringLiteral("evil) name")) << "the name when the executable is hidden";
    EXPECT_FALSE(table.startTime(78));
    EXPECT_FALSE(table.startTime(-1));
}

} // namespace
