#pragma once

// Recording fakes for the shell's tests, and the shell itself on scripted fakes.

#include "desktop/Desktop.h"
#include "foundation/Defaults.h"
#include "foundation/Lang.h"
#include "foundation/NotificationBus.h"
#include "foundation/Settings.h"
#include "platform/fake/FakeDesktop.h"
#include "platform/fake/FakeScreenSaver.h"
#include "scene/SnowQuiet.h"
#include "services/NewsService.h"
#include "services/SaverInstallService.h"
#include "services/UpdaterService.h"
#include "services/WeatherService.h"
#include "services/fake/FakeLoginItemService.h"
#include "services/fake/FakeSupportService.h"
#include "shell/AppDelegate.h"
#include "shell/UserInterface.h"
#include "shell/fake/FakeDesktopEvents.h"
#include "shell/fake/FakeOverlayFactory.h"
#include "shell/fake/FakeScheduler.h"
#include "shell/fake/FakeShellDialogs.h"
#include "shell/fake/FakeSingleInstance.h"
#include "shell/fake/FakeSmartPause.h"
#include "shell/fake/FakeStatusItem.h"
#include "support/EventLoop.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"
#include "wallpaper/LiveWallpaperService.h"
#include "wallpaper/ThemeCatalogService.h"
#include "wallpaper/WallpaperAgentService.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace flurrin::test {

using Log = std::vector<std::string>;

// Services that write each call into one shared log, so the test sees the order across all of them.
struct RecWeather final : WeatherService {
    Log& log;
    explicit RecWeather(Log& l)
        : log(l) {}
    std::optional<Weather> weather() const override { return std::nullopt; }
    std::optional<double> wind() const override { return std::nullopt; }
    bool snowOutside() const override { return true; }
    std::optional<QString> summary() const override { return std::nullopt; }
    void start() override { log.push_back("weather.start"); }
    void refresh() override { ++refreshes; }
    void setCity(const QString& name, std::function<void(CitySearch)> done) override {
        searched.push_back(name);
        done(answer);
    }
    int refreshes = 0;
    QStringList searched;
    CitySearch answer; // not found unless the test says otherwise
};
struct RecNews final : NewsService {
    Log& log;
    explicit RecNews(Log& l)
        : log(l) {}
    void start() override { log.push_back(onChange ? "news.start(onChange)" : "news.start"); }
    void fetch() override {}
    std::optional<NewsItem> current() const override { return std::nullopt; }
    std::optional<NewsItem> visible() const override { return std::nullopt; }
    void dismiss() override {}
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
    bool takesUpdates() const override { return true; }
    void install() override {}
};
struct RecSaverInstall final : SaverInstallService {
    Log& log;
    explicit RecSaverInstall(Log& l)
        : log(l) {}
    bool isInstalled() const override { return false; }
    void install(std::function<void(std::optional<QString>)>) override {}
    bool isSelected() const override { return false; }
    bool select() override { return false; }
    void refreshIfInstalled() override { log.push_back("saver.refreshIfInstalled"); }
    int idleMinutes() const override { return 0; }
    SaverHost host() const override { return SaverHost::running; }
    bool openSettings() override { return false; }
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
    // A blank card; the last one's model and actions stay here for the test to read and press.
    std::unique_ptr<QWidget> menuCard(const MenuCardModel& model, MenuCardActions actions) override {
        cardModel = model;
        cardActions = std::move(actions);
        return std::make_unique<QWidget>();
    }
    int refreshes = 0;
    MenuCardModel cardModel;
    MenuCardActions cardActions;
};
struct RecStatus final : StatusItem {
    Log& log;
    bool greyed = false;
    QString tip;
    explicit RecStatus(Log& l)
        : log(l) {}
    void show() override { log.push_back("status.show"); }
    void setMenu(Menu) override {}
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
    void start(Scheduler&) override { log.push_back(onChange ? "smart.start(onChange)" : "smart.start"); }
    void check() override {}
    std::optional<PauseReason> reason() const override { return std::nullopt; }
    void showAnyway() override {}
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
    FakeLoginItemService loginItem;
    FakeSupportService support;
};

// The shell on scripted fakes: one display (or two), layer mode 0.
struct Shell : Recorders {
    std::unique_ptr<DesktopScope> scope;
    FakeScheduler* scheduler;
    FakeOverlayFactory* factory;
    FakeStatusItem* status;
    FakeSmartPause* smart;
    FakeDesktopEvents* events;
    FakeScreenSaver* screenSaver;
    FakeShellDialogs* dialogs;
    std::function<void()> hotKeyHandler;
    int quits = 0;
    std::unique_ptr<AppDelegate> delegate;

    // `instance` decides the single-instance check (a fake that lets this copy run by default);
    // `windows` stands in for the recording interface (the real windows' tests).
    explicit Shell(int displays = 1,
                   std::unique_ptr<SingleInstance> instance = std::make_unique<FakeSingleInstance>(),
                   UserInterface* windows = nullptr) {
        if (displays > 1)
            desktop.screens->addMonitor(QStringLiteral("HDMI-1"), QRect(1440, 0, 1280, 1024), false);
        scope = std::make_unique<DesktopScope>(desktop.sources());
        settings.setLayer(0);
        auto sched = std::make_unique<FakeScheduler>();
        auto fac = std::make_unique<FakeOverlayFactory>();
        auto st = std::make_unique<FakeStatusItem>();
        auto sm = std::make_unique<FakeSmartPause>();
        auto ev = std::make_unique<FakeDesktopEvents>();
        auto ss = std::make_unique<FakeScreenSaver>();
        screenSaver = ss.get();
        auto dl = std::make_unique<FakeShellDialogs>();
        dialogs = dl.get();
        scheduler = sched.get();
        factory = fac.get();
        status = st.get();
        smart = sm.get();
        events = ev.get();
        ShellPlatform p{std::move(sched),
                        std::move(fac),
                        std::move(st),
                        std::move(sm),
                        std::move(instance),
                        std::move(ev),
                        [this](std::function<void()> h) {
                            hotKeyHandler = std::move(h);
                            return std::make_unique<RecHotKey>();
                        },
                        [this] { ++quits; },
                        [] { return 1000.0; },
                        {},
                        std::move(ss),
                        std::move(dl)};
        delegate =
            std::make_unique<AppDelegate>(settings,
                                          ShellServices{weather, news, updater, saver, wallpaper, agent,
                                                        themes, windows ? *windows : ui, loginItem, support},
                                          std::move(p));
    }
    void launch() {
        delegate->applicationDidFinishLaunching({});
        scheduler->advance(0);
    }
    FakeOverlay& overlay(std::size_t i) {
        return static_cast<FakeOverlay&>(*delegate->overlays().list().at(i));
    }
};

// The pause and overlay tests log their debug lines and start without quiet time.
class ShellTest : public ::testing::Test {
protected:
    EnvGuard debug{"VELTA_DEBUG", "1"};
    void SetUp() override { SnowQuiet::reset(); }
};

// Shell tests that make widgets: the status menu and its card.
class ShellWidgetTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ensureWidgetApplication();
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            GTEST_SKIP() << "needs a QApplication";
    }
};

} // namespace flurrin::test
