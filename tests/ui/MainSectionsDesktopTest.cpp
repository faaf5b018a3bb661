// Every control of the main window's sections, clicked through the X server the way a user clicks it,
// in the test desktop: each must change what it says.

#include "support/EventLoop.h"
#include "ui/FeatureCard.h"
#include "ui/FrameRatePicker.h"
#include "ui/HiddenBanner.h"
#include "ui/MainView.h"
#include "ui/MainWindow.h"
#include "ui/NewsBanner.h"
#include "ui/SaverCard.h"
#include "ui/SettingsSection.h"
#include "ui/SnowSection.h"
#include "ui/SurprisesSection.h"
#include "ui/ThemesBar.h"
#include "ui/UiFixture.h"
#include "ui/UpdateBanner.h"
#include "ui/UpdateRow.h"
#include "ui/WallTile.h"
#include "ui/WallpapersSection.h"
#include "ui/WeatherTile.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/KSwitch.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/SwitchRow.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

using Calls = std::vector<std::string>;

// Builds a main window with every banner showing: a news item, an available update and snow paused
// for video. It also lists 14 themes, of which only t0 is downloaded. Each test then clicks real
// controls through xdotool.
class MainSectionsDesktopTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so `main` goes before the fakes it was built from.
    UiFakes f;
    std::unique_ptr<MainWindow> main;

    void SetUp() override {
        // Widgets and real pointer clicks need a full QApplication, not only a core one.
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()));
        std::vector<ThemeInfo> list;
        f.liveWallpaper.offered.emplace();
        // The themes t0 to t13 are each offered as a live wallpaper, with the same id and name.
        for (int i = 0; i < 14; ++i) {
            const QString id = QStringLiteral("t%1").arg(i);
            list.push_back(themeNamed(id, 30000000));
            f.liveWallpaper.offered->push_back({id, id});
        }
        f.settings.connectPictureCatalog(&f.liveWallpaper);
        f.themes.themes = list;
        // Only t0 is complete, so clicking t0 selects it directly, while t3 must first download.
        f.themes.complete = {QStringLiteral("t0")};
        f.news.item =
            NewsItem{QStringLiteral("n"), QStringLiteral("Fresh snow tonight"), std::nullopt, std::nullopt};
        // The callbacks capture `this` and dereference `main` when the fake reports a change;
        // `main` is only assigned below, so a change must not fire before then.
        f.news.onChange = [this] { main->refresh(); };
        f.updater.currentState = UpdaterState::available;
        f.updater.newestVersion = QStringLiteral("1.3");
        f.updater.onChange = [this] { main->refresh(); };
        f.shell.reason = PauseReason::video;
        main = std::make_unique<MainWindow>(f.services(), f.finder());
        main->show();
        // Clicks go to whatever is under the pointer, so the window must be visible and active
        // first.
        ASSERT_TRUE(
            waitUntil([&] { return main->window()->isVisible() && main->window()->isActiveWindow(); }));
    }
    void TearDown() override { main->window()->close(); }

    MainView& view() { return *main->view(); }
    // Takes the first descendant of that type and dereferences it unchecked, so the part must
    // exist.
    template <class Part> Part& part() { return *view().findChild<Part*>(); }

    // Scrolls `w` into sight and clicks it at `at` (its centre by default) through the X server.
    void click(QWidget& w, std::optional<QPoint> at = std::nullopt) {
        // Laid out as it now is before finding where to click.
        spinFor(60);
        ASSERT_TRUE(w.isVisible());
        QScrollArea& scroll = *view().scrollArea();
        // Only widgets inside the scrolled content need scrolling; the 80 px vertical margin keeps
        // them clear of the edges.
        if (scroll.widget()->isAncestorOf(&w)) scroll.ensureWidgetVisible(&w, 0, 80);
        // Lets the scroll take effect before the widget's screen position is read.
        spinFor(60);
        const QPoint global = w.mapToGlobal(at.value_or(w.rect().center()));
        // If the point were outside the view, xdotool would click some other window.
        ASSERT_TRUE(QRect(view().mapToGlobal(QPoint()), view().size()).contains(global)) << "in sight";
        // QProcess::execute blocks until xdotool exits; button 1 is the left button.
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(global.x()),
                           QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
        // At a person's pace: the next click is never taken for the second half of a double click.
        spinFor(QApplication::doubleClickInterval() + 50);
    }
};

TEST_F(MainSectionsDesktopTest, BannersAndTheUpdateRow) {
    auto& news = part<NewsBanner>();
    click(news.dismissButton());
    EXPECT_TRUE(waitUntil([&] { return !news.isVisible(); })) << "dismissed";

    auto& hidden = part<HiddenBanner>();
    click(hidden.showAnyway());
    // The shell's call log must hold exactly this one call.
    EXPECT_TRUE(waitUntil([&] { return f.shell.calls == Calls{"showSnowAnyway"}; }));

    auto& update = part<UpdateBanner>();
    click(update.updateButton());
    ASSERT_TRUE(waitUntil([&] { return f.updater.installs == 1; }));
    // Once installing starts, the update button hides while the download runs.
    EXPECT_TRUE(waitUntil([&] { return !update.updateButton().isVisible(); })) << "downloading now";

    f.updater.currentState = UpdaterState::upToDate;
    // Refreshed so the update row reflects the new up-to-date state.
    main->refresh();
    auto& row = part<UpdateRow>();
    EXPECT_EQ(row.status().text(), QStringLiteral("You have the latest version 1.0 ✓"));
    click(row.otherButton());
    EXPECT_TRUE(waitUntil([&] { return f.updater.checks == 1; }));
}

TEST_F(MainSectionsDesktopTest, SnowSection) {
    auto& snow = part<SnowSection>();
    // Weather tile 2 stands for blizzard.
    click(snow.weatherTile(2));
    ASSERT_TRUE(waitUntil([&] { return snow.weatherTile(2).selected(); }));
    EXPECT_EQ(f.settings.weather(), Weather::blizzard);

    // Switching snowfall off disables the weather tiles; switching it back on enables them.
    click(snow.snowfall().toggle());
    ASSERT_TRUE(waitUntil([&] { return !snow.weatherTile(0).isEnabled(); }));
    EXPECT_FALSE(f.settings.snowfall());
    click(snow.snowfall().toggle());
    ASSERT_TRUE(waitUntil([&] { return snow.weatherTile(0).isEnabled(); }));

    // The row's text flips it as well as the switch does.
    click(snow.realWeather(), QPoint(20, snow.realWeather().height() / 2));
    ASSERT_TRUE(waitUntil([&] { return snow.cityButton().isVisible(); }));
    EXPECT_TRUE(f.settings.realWeather());
    EXPECT_TRUE(snow.realWeather().isChecked());
    click(snow.cityButton());
    // back() is the most recent shell call.
    EXPECT_TRUE(waitUntil([&] { return f.shell.calls.back() == "askCity"; }));
}

TEST_F(MainSectionsDesktopTest, SurprisesSection) {
    auto& surprises = part<SurprisesSection>();
    FeatureCard& santa = *surprises.cards()[0];
    // The call button works while Santa is on. Once he is turned off, the third click lands on a
    // dimmed button. The log must therefore hold only four calls, in this order.
    click(*santa.actionButton());
    click(santa.toggle());
    ASSERT_TRUE(waitUntil([&] { return !santa.actionButton()->isEnabled(); }));
    EXPECT_FALSE(f.settings.santa());
    click(*santa.actionButton());
    click(*surprises.cards()[1]->actionButton());
    click(surprises.fireworksButton());
    click(surprises.shovelButton());
    // Waits for all four calls to arrive before comparing their order.
    EXPECT_TRUE(waitUntil([&] { return f.shell.calls.size() == 4; }));
    EXPECT_EQ(f.shell.calls, (Calls{"callSanta", "callBirds", "fireworksNow", "shovel"}))
        << "a dimmed call button takes no click";
    // Cards 2 to 5 only have switches; each click must flip its switch from what it was.
    for (std::size_t i = 2; i < 6; ++i) {
        FeatureCard& card = *surprises.cards()[i];
        const bool before = card.toggle().isChecked();
        click(card.toggle());
        EXPECT_TRUE(waitUntil([&] { return card.toggle().isChecked() != before; })) << i;
    }
}

TEST_F(MainSectionsDesktopTest, WallpapersSectionAndTheScreenSaverCard) {
    auto& wallpapers = part<WallpapersSection>();
    // A missing id throws, failing the test rather than dereferencing nothing.
    const auto tile = [&](const QString& id) -> WallTile& {
        for (WallTile* t : wallpapers.tiles())
            if (t->themeId() == id) return *t;
        throw std::runtime_error("no tile");
    };
    // t0 is downloaded, so a click even on its corner selects it at once.
    click(tile(QStringLiteral("t0")), QPoint(8, 8));
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("t0")).look().selected; }))
        << "a click on its corner";
    EXPECT_EQ(f.settings.wallpaperFile(), QStringLiteral("t0"));

    // t3 is not downloaded, so the click starts a download and the bar counts it.
    click(tile(QStringLiteral("t3")));
    ASSERT_TRUE(waitUntil([&] { return tile(QStringLiteral("t3")).look().progress.has_value(); }));
    EXPECT_EQ(wallpapers.bar().text().text(), QStringLiteral("Downloading themes: 1"));
    // Once the download lands, the tile is selected without another click.
    f.themes.land(QStringLiteral("t3"));
    EXPECT_TRUE(tile(QStringLiteral("t3")).look().selected);

    click(wallpapers.moreButton());
    ASSERT_TRUE(waitUntil([&] { return wallpapers.tiles().size() == 15; }));
    ASSERT_TRUE(waitUntil([&] { return wallpapers.bar().downloadAllButton().isVisible(); }));
    click(wallpapers.bar().downloadAllButton());
    EXPECT_TRUE(waitUntil([&] { return f.themes.downloadAlls == 1; }));

    // Recorded first, so the check holds whichever value the fakes start with.
    const bool times = f.settings.wallpaperTimes();
    click(wallpapers.timesSwitch().toggle());
    EXPECT_TRUE(waitUntil([&] { return f.settings.wallpaperTimes() != times; }));

    SaverCard& saver = wallpapers.saverCard();
    // Turning the saver on reveals its settings button and the inactivity status.
    click(saver.turnOnButton());
    ASSERT_TRUE(waitUntil([&] { return saver.settingsButton().isVisible(); }));
    EXPECT_TRUE(waitUntil(
        [&] { return saver.status().text() == QStringLiteral("✓ On: starts after 10 min of inactivity"); }));
    click(saver.settingsButton());
    EXPECT_TRUE(waitUntil([&] { return f.saver.settingsOpened == 1; }));
}

TEST_F(MainSectionsDesktopTest, SettingsSection) {
    auto& settings = part<SettingsSection>();
    FrameRatePicker& fps = settings.frameRate();
    // Clicks the third segment, and the stored fps mode follows its index, 2.
    click(fps, fps.segmentRect(2).center().toPoint());
    ASSERT_TRUE(waitUntil([&] { return fps.selected() == 2; }));
    EXPECT_EQ(f.settings.fpsMode(), 2);

    const bool sweep = f.settings.sweep();
    // Clicks the row's text at x = 20, not its switch.
    click(settings.sweep(), QPoint(20, settings.sweep().height() / 2));
    EXPECT_TRUE(waitUntil([&] { return settings.sweep().isChecked() != sweep; }));
    EXPECT_NE(f.settings.sweep(), sweep);

    click(settings.login().toggle());
    EXPECT_TRUE(waitUntil([&] { return settings.login().isChecked(); }));
    // Turning login on reaches the login-item service as well as the switch.
    EXPECT_TRUE(f.loginItem.enabled);

    click(settings.contactButton());
    EXPECT_TRUE(waitUntil([&] { return f.support.contacts == 1; }));
}

} // namespace
