#include "shell/AppDelegate.h"

#include "desktop/Desktop.h"
#include "foundation/Defaults.h"
#include "foundation/Lang.h"
#include "foundation/NotificationBus.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktop.h"
#include "scene/SnowQuiet.h"
#include "services/NewsService.h"
#include "services/SaverInstallService.h"
#include "services/UpdaterService.h"
#include "services/WeatherService.h"
#include "shell/UserInterface.h"
#include "shell/fake/FakeDesktopEvents.h"
#include "shell/fake/FakeOverlayFactory.h"
#include "shell/fake/FakeScheduler.h"
#include "shell/fake/FakeSingleInstance.h"
#include "shell/fake/FakeSmartPause.h"
#include "shell/fake/FakeStatusItem.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/WallpaperAgentService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace flurrin;
using test::EnvGuard;
using test::ManualClock;
using test::ScratchHome;
using ::testing::ElementsAre;

namespace {

using Log = std::vector<std::string>;

// Services that write each call into one shared log, so the test sees the order across all of them.
struct RecWeather final : WeatherService {
    Log& log;
    explicit RecWeather(Log& l)
        : log(l) {}
    std::optional<Weather> weather() const override { return std::nullopt; }
    std::optional<double> wind() const override { return std::nullopt; }
    bool snowOutside() const override { return true; }
    void start() override { log.push_back("weather.start"); }
    void refresh() override {}
    void setCity(const QString&, std::function<void(std::optional<QString>)>) override {}
};
struct RecNews final : NewsService {
    Log& log;
    explicit RecNews(Log& l)
        : log(l) {}
    void start() override { log.push_back(onChange ? "news.start(onChange)" : "news.start"); }
    void fetch() override {}
};
struct RecUpdater final : UpdaterService {
    Log& log;
    explicit RecUpdater(Log& l)
        : log(l) {}
    void start() override { log.push_back(onChange ? "updater.start(onChange)" : "updater.start"); }
    void check(bool) override {}
    void checkIfStale() override {}
    UpdaterState state() const override { return UpdaterState::idle; }
    QString newest() const override { return {}; }
    double progress() const override { return 0; }
    QString error() const override { return {}; }
    QString current() const override { return {}; }
    void install() override {}
};
struct RecSaverInstall final : SaverInstallService {
    Log& log;
    explicit RecSaverInstall(Log& l)
        : log(l) {}
    bool isSelected() const override { return false; }
    bool select() override { return false; }
    void refreshIfInstalled() override { log.push_back("saver.refreshIfInstalled"); }
};
struct RecWallpaper final : LiveWallpaperService {
    Log& log;
    explicit RecWallpaper(Log& l)
        : log(l) {}
    std::optional<std::vector<Picture>> pictures() const override { return std::nullopt; }
    QStringList legacyFiles() const override { return {}; }
    void applySystemWallpaper() override { log.push_back("wallpaper.apply"); }
    void rebuild() override { log.push_back("wallpaper.rebuild"); }
    DayPhase phase(double) const override { return {}; }
    void snapshot(QSize, double, const QString&) override {}
};
struct RecAgent final : WallpaperAgentService {
    Log& log;
    explicit RecAgent(Log& l)
        : log(l) {}
    int tick() override { return 0; }
    void sync() override { log.push_back("agent.sync"); }
};
struct RecThemes final : ThemeCatalogService {
    Log& log;
    explicit RecThemes(Log& l)
        : log(l) {}
    void refreshCatalog(bool force) override {
        log.push_back(force ? "themes.refresh(force)" : "themes.refresh");
    }
};
struct RecUi final : UserInterface {
    Log& log;
    explicit RecUi(Log& l)
        : log(l) {}
    void showMainWindow() override { log.push_back("ui.showMain"); }
    void refreshMainWindow() override { ++refreshes; }
    bool welcomeIsOpen() const override { return false; }
    void welcomeToFront() override {}
    void showWelcome(bool, int page, std::function<void()>) override {
        log.push_back("ui.welcome(" + std::to_string(page) + ")");
    }
    bool renderMainSnapshot(const QString&, int) override { return false; }
    bool renderWelcomeSnapshot(const QString&, int) override { return false; }
    int refreshes = 0;
};
struct RecStatus final : StatusItem {
    Log& log;
    bool greyed = false;
    QString tip;
    explicit RecStatus(Log& l)
        : log(l) {}
    void show() override { log.push_back("status.show"); }
    void setLook(bool g, const QString& t) override {
        greyed = g;
        tip = t;
    }
};
struct RecEvents final : DesktopEvents {
    Log& log;
    Handlers handlers;
    explicit RecEvents(Log& l)
        : log(l) {}
    void start(Handlers h) override {
        log.push_back("events.start");
        handlers = std::move(h);
    }
};
struct RecHotKey final : HotKey {};
struct RecSmart final : SmartPause {
    Log& log;
    explicit RecSmart(Log& l)
        : log(l) {}
    void start() override { log.push_back(onChange ? "smart.start(onChange)" : "smart.start"); }
    void check() override {}
    std::optional<PauseReason> reason() const override { return std::nullopt; }
};
struct RecInstance final : SingleInstance {
    Log& log;
    bool first = true;
    explicit RecInstance(Log& l)
        : log(l) {}
    bool claim() override {
        log.push_back("instance.claim");
        return first;
    }
};
struct RecFactory final : OverlayFactory {
    Log& log;
    explicit RecFactory(Log& l)
        : log(l) {}
    std::shared_ptr<Overlay> make(const Screen& screen, qint64) override {
        log.push_back("overlay.make");
        auto o = std::make_shared<FakeOverlay>();
        o->frame = screen.frame;
        return o;
    }
    bool canShowOverlays() const override { return true; }
};

// Private settings on scripted time, and every service recording into one log.
struct Recorders {
    ScratchHome home;
    ManualClock clock;
    FakeDesktop desktop;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json"), 0};
    Settings settings{defaults};
    Log log;
    RecWeather weather{log};
    RecNews news{log};
    RecUpdater updater{log};
    RecSaverInstall saver{log};
    RecWallpaper wallpaper{log};
    RecAgent agent{log};
    RecThemes themes{log};
    RecUi ui{log};
};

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
                        [this] { return bundleCreated; }};
        delegate = std::make_unique<AppDelegate>(
            settings, ShellServices{weather, news, updater, saver, wallpaper, agent, themes, ui},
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
    EXPECT_EQ(l.delegate->overlays().size(), 1u);
    // First run: the main window at once, the guide 1.5 s later, and "welcomed" is written.
    EXPECT_THAT(l.after(0), ElementsAre("ui.showMain"));
    EXPECT_THAT(l.after(1.4), ElementsAre());
    EXPECT_THAT(l.after(0.1), ElementsAre("ui.welcome(0)"));
    EXPECT_TRUE(l.defaults.boolValue(QStringLiteral("welcomed")));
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

// ---- pause and fades ----

struct Shell : Recorders {
    std::unique_ptr<DesktopScope> scope;
    FakeScheduler* scheduler;
    FakeOverlayFactory* factory;
    FakeStatusItem* status;
    FakeSmartPause* smart;
    FakeDesktopEvents* events;
    std::function<void()> hotKeyHandler;
    std::unique_ptr<AppDelegate> delegate;

    explicit Shell(int displays = 1) {
        if (displays > 1)
            desktop.screens->addMonitor(QStringLiteral("HDMI-1"), QRect(1440, 0, 1280, 1024), false);
        scope = std::make_unique<DesktopScope>(desktop.sources());
        settings.setLayer(0);
        auto sched = std::make_unique<FakeScheduler>();
        auto fac = std::make_unique<FakeOverlayFactory>();
        auto st = std::make_unique<FakeStatusItem>();
        auto sm = std::make_unique<FakeSmartPause>();
        auto ev = std::make_unique<FakeDesktopEvents>();
        scheduler = sched.get();
        factory = fac.get();
        status = st.get();
        smart = sm.get();
        events = ev.get();
        ShellPlatform p{std::move(sched),
                        std::move(fac),
                        std::move(st),
                        std::move(sm),
                        std::make_unique<FakeSingleInstance>(),
                        std::move(ev),
                        [this](std::function<void()> h) {
                            hotKeyHandler = std::move(h);
                            return std::make_unique<RecHotKey>();
                        },
                        {},
                        [] { return 1000.0; },
                        {}};
        delegate = std::make_unique<AppDelegate>(
            settings, ShellServices{weather, news, updater, saver, wallpaper, agent, themes, ui},
            std::move(p));
    }
    void launch() {
        delegate->applicationDidFinishLaunching({});
        scheduler->advance(0);
    }
    FakeOverlay& overlay(std::size_t i) { return static_cast<FakeOverlay&>(*delegate->overlays().at(i)); }
};

class PauseTest : public ::testing::Test {
protected:
    EnvGuard debug{"VELTA_DEBUG", "1"};
    void SetUp() override { SnowQuiet::reset(); }
};

TEST_F(PauseTest, ApplyPauseTransitionTable) {
    struct Case {
        const char* name;
        bool paused;
        bool garland;
        std::optional<PauseReason> reason;
        bool garlandOnly;
        bool hidden;
        QString tip;
    };
    const QString snowing = L(u"Flurrin — сніг іде");
    const QString paused = L(u"Flurrin — пауза");
    const std::vector<Case> cases = {
        {"snowing", false, false, std::nullopt, false, false, snowing},
        {"snowing, garland on", false, true, std::nullopt, false, false, snowing},
        {"paused", true, false, std::nullopt, false, true, paused},
        {"paused, garland on", true, true, std::nullopt, true, false, paused},
        {"paused, garland on, smart reason", true, true, PauseReason::call, false, true, paused},
        {"smart reason", false, false, PauseReason::battery, false, true,
         L(u"Flurrin — сніг сховався: %@", {L(u"мало заряду")})},
    };
    for (const Case& c : cases) {
        for (const bool startHidden : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (startHidden ? ", from hidden" : ", from shown"));
            Shell s;
            s.settings.setPaused(startHidden);
            s.launch();
            s.scheduler->advance(2);
            FakeOverlay& o = s.overlay(0);
            ASSERT_EQ(s.delegate->shownPaused(), startHidden);
            const int gen = s.delegate->fadeGen();

            s.settings.setPaused(c.paused);
            s.settings.setGarland(c.garland);
            s.smart->current = c.reason;
            s.delegate->applyPause();

            EXPECT_EQ(o.garlandOnly, c.garlandOnly);
            EXPECT_EQ(s.delegate->shownPaused(), c.hidden);
            EXPECT_EQ(s.delegate->fadeGen(), gen + 1);
            EXPECT_EQ(s.status->greyed, c.hidden);
            EXPECT_EQ(s.status->toolTip, c.tip);
            // Only the hand pause counts as quiet time.
            s.clock.advance(10);
            EXPECT_NEAR(SnowQuiet::measure(), c.paused ? 10 : 0, 1e-6) << "quiet time";
            SnowQuiet::reset();

            if (c.hidden == startHidden) {
                EXPECT_FALSE(o.fade.has_value()) << "no fade without a change";
            } else if (c.hidden) {
                ASSERT_TRUE(o.fade.has_value());
                EXPECT_EQ(o.fade->to, 0);
                EXPECT_EQ(o.fade->seconds, 1.1);
                EXPECT_EQ(o.fade->curve, FadeCurve::easeInEaseOut);
                EXPECT_FALSE(o.paused) << "the visible snow keeps moving while it fades";
                o.finishFade();
                s.scheduler->advance(1.1);
                EXPECT_TRUE(o.paused);
                EXPECT_FALSE(s.delegate->holdsActivity());
            } else {
                ASSERT_TRUE(o.fade.has_value());
                EXPECT_EQ(o.alpha(), 0);
                EXPECT_EQ(o.fade->to, 1);
                EXPECT_EQ(o.fade->seconds, 1.3);
                EXPECT_EQ(o.fade->curve, FadeCurve::easeOut);
                EXPECT_FALSE(o.paused);
                EXPECT_TRUE(s.delegate->holdsActivity());
                s.scheduler->advance(1.3);
                EXPECT_EQ(o.alpha(), 1);
            }
        }
    }
}

TEST_F(PauseTest, NewestChangeWinsOverAnEarlierFadesCompletion) {
    Shell s;
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.delegate->togglePause(); // pause: fade out
    s.scheduler->advance(0.5);
    s.delegate->togglePause(); // resume within 1.1 s
    EXPECT_EQ(o.alpha(), 0) << "the resume starts from transparent";
    s.scheduler->advance(0.7); // the fade-out's completion time passes
    EXPECT_FALSE(o.paused) << "the stale fade-out completion must not pause the view";
    s.scheduler->advance(0.7);
    EXPECT_EQ(o.alpha(), 1);

    // A call without a change while a fade-out runs: the fade goes on to transparent.
    s.delegate->togglePause();
    s.scheduler->advance(0.3);
    s.delegate->applyPause();
    ASSERT_TRUE(o.fade.has_value());
    EXPECT_EQ(o.fade->to, 0);
}

TEST_F(PauseTest, FadeInCompletionDoesNotRaiseHiddenSnow) {
    Shell s;
    s.settings.setPaused(true);
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.delegate->togglePause(); // resume: fade in
    s.scheduler->advance(0.2);
    s.delegate->togglePause(); // pause again
    o.finishFade();
    s.scheduler->advance(2);
    EXPECT_EQ(o.alpha(), 0);
    EXPECT_TRUE(o.paused);
}

TEST_F(PauseTest, ToggleFlipsTheSettingAndPostsThePauseLessonEachTime) {
    Shell s;
    s.launch();
    QStringList lessons;
    QObject::connect(&NotificationBus::shared(), &NotificationBus::posted,
                     [&](const QString& name, const QString& obj) {
                         if (name == NotificationBus::lesson) lessons << obj;
                     });
    s.hotKeyHandler();
    EXPECT_TRUE(s.settings.paused());
    s.hotKeyHandler();
    EXPECT_FALSE(s.settings.paused());
    EXPECT_EQ(lessons, (QStringList{QStringLiteral("pause"), QStringLiteral("pause")}));
    QObject::disconnect(&NotificationBus::shared(), &NotificationBus::posted, nullptr, nullptr);
}

TEST_F(PauseTest, SmartPauseChangeAppliesThePause) {
    Shell s;
    s.launch();
    s.smart->setReason(PauseReason::video);
    EXPECT_TRUE(s.delegate->shownPaused());
    s.smart->setReason(std::nullopt);
    EXPECT_FALSE(s.delegate->shownPaused());
}

TEST_F(PauseTest, OffSpaceOverlaysPauseAtOnceAndComeBackOpaque) {
    Shell s;
    s.settings.setLayer(4);
    s.launch();
    FakeOverlay& here = s.overlay(0);
    // The user goes to another workspace: a new overlay there.
    here.onActiveSpace = false;
    here.visible = false;
    s.events->handlers.spaceChanged();
    ASSERT_EQ(s.delegate->overlays().size(), 2u);
    FakeOverlay& there = s.overlay(1);
    s.scheduler->advance(0.2);
    EXPECT_TRUE(here.paused) << "the view of a workspace the user left sleeps";
    EXPECT_EQ(here.sleepNotices, 1);

    s.delegate->togglePause();
    EXPECT_TRUE(here.paused);
    EXPECT_FALSE(there.paused);
    s.scheduler->advance(1.2);
    EXPECT_TRUE(there.paused);

    s.delegate->togglePause();
    EXPECT_EQ(here.alpha(), 1) << "off-workspace panels are opaque at once";
    EXPECT_EQ(there.alpha(), 0);
    EXPECT_TRUE(here.paused) << "still asleep: it cannot be seen";
    EXPECT_FALSE(there.paused);
}

TEST_F(PauseTest, NoCompositorNoOverlaysAndTheTooltipSaysWhy) {
    Shell s;
    s.factory->compositor = false;
    s.launch();
    EXPECT_TRUE(s.delegate->overlays().empty());
    EXPECT_TRUE(s.status->greyed);
    EXPECT_EQ(s.status->toolTip, L(u"Flurrin — сніг не видно: немає композитора вікон"));
    // A compositing manager starts: the overlays come.
    s.factory->compositor = true;
    s.events->handlers.compositorChanged();
    EXPECT_EQ(s.delegate->overlays().size(), 1u);
    EXPECT_FALSE(s.status->greyed);
}

// ---- overlays across displays and workspaces ----

TEST_F(PauseTest, OneOverlayPerDisplayAndLayerReadWhenMade) {
    Shell s(2);
    s.settings.setLayer(7);
    s.launch();
    ASSERT_EQ(s.delegate->overlays().size(), 2u);
    EXPECT_EQ(s.overlay(0).screenFrame(), QRectF(0, 0, 1440, 900));
    EXPECT_EQ(s.overlay(1).screenFrame().width(), 1280);
    EXPECT_TRUE(s.overlay(0).frontOrdered);
    EXPECT_EQ(s.factory->layers, (std::vector<qint64>{7, 7}));
}

TEST_F(PauseTest, ScreenChangesRebuildOnceAfterTheLastOrOnlyUpdateVisibleFrames) {
    Shell s;
    s.launch();
    // Same displays, new visible frame: no rebuild.
    s.desktop.screens->current.struts.push_back(Strut{});
    s.events->handlers.screensChanged();
    s.scheduler->advance(1);
    EXPECT_EQ(s.factory->made.size(), 1u);
    EXPECT_TRUE(s.overlay(0).visibleFrame.has_value());

    // A display comes: one rebuild 0.6 s after the last notification.
    s.desktop.screens->addMonitor(QStringLiteral("HDMI-1"), QRect(1440, 0, 800, 600), false);
    s.events->handlers.screensChanged();
    s.scheduler->advance(0.4);
    s.events->handlers.screensChanged();
    s.scheduler->advance(0.4);
    EXPECT_EQ(s.factory->made.size(), 1u);
    s.scheduler->advance(0.2);
    EXPECT_EQ(s.factory->made.size(), 3u);
    EXPECT_TRUE(s.factory->made[0]->closed);
    EXPECT_EQ(s.delegate->overlays().size(), 2u);
}

TEST_F(PauseTest, SpaceChangeFadesInAllSpaceOverlays) {
    Shell s;
    s.launch();
    s.scheduler->advance(2);
    s.events->handlers.spaceChanged();
    FakeOverlay& o = s.overlay(0);
    EXPECT_TRUE(o.spaceCheckDue);
    EXPECT_EQ(s.smart->checks, 1);
    EXPECT_EQ(o.alpha(), 0);
    ASSERT_TRUE(o.fade.has_value());
    EXPECT_EQ(o.fade->seconds, 0.45);
    s.scheduler->advance(0.45);
    EXPECT_EQ(o.alpha(), 1);

    // While paused nothing fades.
    s.delegate->togglePause();
    o.finishFade();
    s.scheduler->advance(2);
    s.events->handlers.spaceChanged();
    EXPECT_EQ(o.alpha(), 0);
    EXPECT_FALSE(o.fade.has_value());
}

TEST_F(PauseTest, PerWorkspaceOverlaysKeepTheFullerDuplicateAndAtMostTenPerDisplay) {
    Shell s;
    s.settings.setLayer(4);
    s.launch();
    // A duplicate on the same display and workspace: the fuller one stays, the earlier wins ties.
    auto& first = s.overlay(0);
    s.factory->made.clear();
    s.delegate->overlays(); // no-op: keeps the reference alive in the list
    first.score = 1;
    // Visit 12 more workspaces.
    for (int ws = 1; ws <= 12; ++ws) {
        for (const auto& o : s.delegate->overlays()) {
            auto& f = static_cast<FakeOverlay&>(*o);
            f.onActiveSpace = false;
            f.visible = false;
        }
        s.events->handlers.spaceChanged();
        EXPECT_LE(s.delegate->overlays().size(), 10u);
        EXPECT_TRUE(s.delegate->overlays().back()->isOnActiveSpace());
    }
    EXPECT_TRUE(first.closed) << "the oldest overlay off the active workspace went first";

    // Two overlays on the active workspace: the one with more snow stays.
    auto& a = static_cast<FakeOverlay&>(*s.delegate->overlays().back());
    s.factory->newOnActiveSpace = true;
    a.onActiveSpace = true;
    auto& b = static_cast<FakeOverlay&>(*s.delegate->overlays()[s.delegate->overlays().size() - 2]);
    b.onActiveSpace = true;
    b.score = 5;
    a.score = 2;
    s.delegate->ensureSpaceOverlays();
    EXPECT_TRUE(a.closed);
    EXPECT_FALSE(b.closed);
}

TEST_F(PauseTest, AlphaGuardRestoresOnlyShownSnowAfterTheQuietTime) {
    Shell s;
    s.launch();
    FakeOverlay& o = s.overlay(0);
    o.currentAlpha = 0.5;
    s.scheduler->advance(3);
    EXPECT_EQ(o.alpha(), 1);
    o.currentAlpha = 0.995;
    s.scheduler->advance(3);
    EXPECT_EQ(o.alpha(), 0.995);

    s.delegate->togglePause();
    o.currentAlpha = 0.3;
    s.scheduler->advance(9);
    EXPECT_EQ(o.alpha(), 0.3);
}

} // namespace
