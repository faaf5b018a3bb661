#include "ShellFixture.h"
#include "platform/fake/FakeScreenSaver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;
using ::testing::ElementsAre;

namespace {

// The launch with every collaborator recording into one log.
struct Launch : Recorders {
    DesktopScope scope{desktop.sources()};
    FakeScheduler* scheduler = nullptr;
    RecInstance* instance = nullptr;
    double uptime = 1000;
    double bundleCreated = 0;
    bool quit = false;
    std::unique_ptr<AppDelegate> delegate;

    Launch() {
        auto sched = std::make_unique<FakeScheduler>();
        scheduler = sched.get();
        auto inst = std::make_unique<RecInstance>(log);
        instance = inst.get();
        ShellPlatform p{std::move(sched),
                        std::make_unique<RecFactory>(log),
                        std::make_unique<RecStatus>(log),
                        std::make_unique<RecSmart>(log),
                        std::move(inst),
                        std::make_unique<RecEvents>(log),
                        [this](std::function<void()>) {
                            log.push_back("hotkey");
                            return std::make_unique<RecHotKey>();
                        },
                        [this] { quit = true; },
                        [this] { return uptime; },
                        [this] { return bundleCreated; },
                        std::make_unique<FakeScreenSaver>(),
                        std::make_unique<FakeShellDialogs>()};
        delegate = std::make_unique<AppDelegate>(
            settings,
            ShellServices{weather, news, updater, saver, wallpaper, agent, themes, ui, loginItem, support},
            std::move(p));
    }
    void run(const QStringList& args = {}) { delegate->applicationDidFinishLaunching(args); }
    // What the log gained after running the scheduler for `seconds`.
    Log after(double seconds) {
        const std::size_t before = log.size();
        scheduler->advance(seconds);
        return Log(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
    }
};

class LaunchTest : public ::testing::Test {
protected:
    EnvGuard debug{"VELTA_DEBUG"};
    EnvGuard noWindow{"VELTA_NO_WINDOW"};
    EnvGuard guidePage{"VELTA_GUIDE_PAGE"};
};

TEST_F(LaunchTest, RunsItsStepsInOrder) {
    Launch l;
    l.run();
    EXPECT_THAT(l.log, ElementsAre("instance.claim", "status.show", "wallpaper.rebuild", "overlay.make",
                                   "events.start", "hotkey", "smart.start(onChange)", "weather.start",
                                   "news.start(onChange)", "updater.start(onChange)", "themes.refresh",
                                   "saver.refreshIfInstalled", "wallpaper.apply", "agent.sync"));
    EXPECT_EQ(AppDelegate::shared(), l.delegate.get());
    EXPECT_EQ(l.delegate->overlays().list().size(), 1u);
    // First run: the main window at once, the guide 1.5 s later, and "welcomed" is written.
    EXPECT_THAT(l.after(0), ElementsAre("ui.showMain"));
    EXPECT_THAT(l.after(1.4), ElementsAre());
    EXPECT_THAT(l.after(0.1), ElementsAre("ui.welcome(0)"));
    EXPECT_TRUE(l.defaults.boolValue(QStringLiteral("welcomed")));
}

TEST_F(LaunchTest, NewsUpdatesAndForecastsRefreshTheMainWindow) {
    Launch l;
    l.run();
    const int before = l.ui.refreshes;
    for (const auto& changed : {l.news.onChange, l.updater.onChange, l.weather.onUpdate}) {
        ASSERT_TRUE(changed);
        changed();
    }
    EXPECT_EQ(l.ui.refreshes, before + 3);
}

TEST_F(LaunchTest, SecondCopyHandsOverAndQuits) {
    Launch l;
    l.instance->first = false;
    l.run();
    EXPECT_THAT(l.log, ElementsAre("instance.claim"));
    EXPECT_TRUE(l.quit);
    EXPECT_EQ(AppDelegate::shared(), nullptr);
    EXPECT_EQ(l.scheduler->pendingCount(), 0u);
}

TEST_F(LaunchTest, ReopenShowsTheMainWindow) {
    Launch l;
    l.run();
    l.after(5);
    l.log.clear();
    l.instance->onReopen();
    EXPECT_THAT(l.log, ElementsAre("ui.showMain"));
}

TEST_F(LaunchTest, WindowsAtLaunchFollowUptimeWelcomeAndSwitches) {
    struct Case {
        const char* name;
        double uptime;
        bool welcomed;
        QStringList args;
        const char* env;                                      // set to "1" when present
        std::vector<std::pair<double, std::string>> expected; // (time from launch, what opened)
    };
    const std::vector<Case> cases = {
        {"first run", 1000, false, {}, nullptr, {{0, "ui.showMain"}, {1.5, "ui.welcome(0)"}}},
        {"login launch, welcomed", 60, true, {}, nullptr, {}},
        {"later launch, welcomed", 1000, true, {}, nullptr, {{0, "ui.showMain"}}},
        {"after an update", 60, true, {QStringLiteral("--updated")}, nullptr, {{1.0, "ui.showMain"}}},
        {"no window on first run", 1000, false, {}, "VELTA_NO_WINDOW", {{1.5, "ui.welcome(0)"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EnvGuard> env;
        if (c.env) env = std::make_unique<EnvGuard>(c.env, "1");
        Launch l;
        l.uptime = c.uptime;
        l.defaults.set(QStringLiteral("welcomed"), c.welcomed);
        l.run(c.args);
        std::vector<std::pair<double, std::string>> opened;
        for (int step = 0; step <= 40; ++step) {
            for (const std::string& s : l.after(step == 0 ? 0 : 0.05))
                if (s.rfind("ui.", 0) == 0) opened.emplace_back(std::round(l.scheduler->now * 100) / 100, s);
        }
        EXPECT_EQ(opened, c.expected);
    }
}

TEST_F(LaunchTest, GuidePageOpensThatPageAndLeavesWelcomedAlone) {
    struct Case {
        QByteArray value;
        std::optional<std::string> page;
    };
    for (const Case& c :
         {Case{"3", "ui.welcome(3)"}, Case{"-2", "ui.welcome(-2)"}, Case{"+4", "ui.welcome(4)"},
          Case{"3x", std::nullopt}, Case{"", std::nullopt}, Case{"2.5", std::nullopt}}) {
        SCOPED_TRACE(c.value.toStdString());
        EnvGuard page("VELTA_GUIDE_PAGE", c.value);
        Launch l;
        l.defaults.set(QStringLiteral("welcomed"), true);
        l.run();
        const Log later = l.after(2);
        if (c.page) {
            EXPECT_THAT(later, ElementsAre("ui.showMain", *c.page));
        } else {
            EXPECT_THAT(later, ElementsAre("ui.showMain"));
        }
    }
    // Unwelcomed with a page: the page opens and "welcomed" stays false.
    EnvGuard page("VELTA_GUIDE_PAGE", "3");
    Launch l;
    l.run();
    EXPECT_THAT(l.after(2), ElementsAre("ui.showMain", "ui.welcome(3)"));
    EXPECT_FALSE(l.defaults.boolValue(QStringLiteral("welcomed")));
}

TEST_F(LaunchTest, BundleStampResetsWelcomedForANewCopyOnly) {
    struct Case {
        const char* name;
        double old;
        double created;
        bool updated;
        bool debug;
        bool welcomedAfter;
    };
    for (const Case& c : {Case{"new copy", 1000, 2000, false, false, false},
                          Case{"same copy", 1000, 1000.5, false, false, true},
                          Case{"self-update", 1000, 2000, true, false, true},
                          Case{"no old stamp", 0, 2000, false, false, true},
                          Case{"unreadable date", 1000, 0, false, false, true},
                          Case{"debugging", 1000, 2000, false, true, true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<EnvGuard> debugOn;
        if (c.debug) debugOn = std::make_unique<EnvGuard>("VELTA_DEBUG", "1");
        Launch l;
        l.defaults.set(QStringLiteral("welcomed"), true);
        l.defaults.set(QStringLiteral("bundleStamp"), c.old);
        l.bundleCreated = c.created;
        l.uptime = 60;
        l.run(c.updated ? QStringList{QStringLiteral("--updated")} : QStringList{});
        // A reset shows the guide again.
        const Log later = l.after(2);
        const bool guide = std::count(later.begin(), later.end(), "ui.welcome(0)") > 0;
        EXPECT_EQ(guide, !c.welcomedAfter);
        EXPECT_EQ(l.defaults.doubleValue(QStringLiteral("bundleStamp")), c.debug ? c.old : c.created);
    }
}

} // namespace
