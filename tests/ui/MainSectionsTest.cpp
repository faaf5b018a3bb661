/*
 * Drives each main-window section against the fakes in UiFakes and checks what the user would see
 * and what each click records in the fakes. A test sets fake state first, and the first part<>()
 * call builds the model and a shown, laid-out view from it. Later fake changes reach the widgets
 * only through m->refresh(), which the test calls directly or through an onChange hook it wires
 * up. WallpaperTiles adds a theme catalogue shared by the settings and the theme store, and
 * SaverCardTest waits for the screen-saver status, which is found off the main thread.
 */
#include "ui/FeatureCard.h"
#include "ui/FrameRatePicker.h"
#include "ui/HiddenBanner.h"
#include "ui/HowToSection.h"
#include "ui/MainView.h"
#include "ui/NewsBanner.h"
#include "ui/SaverCard.h"
#include "ui/SettingsSection.h"
#include "ui/SnowSection.h"
#include "ui/SurprisesSection.h"
#include "ui/ThemesBar.h"
#include "ui/UiFixture.h"
#include "ui/UpdateBanner.h"
#include "ui/UpdateRow.h"
#include "ui/VeltaModel.h"
#include "ui/WallTile.h"
#include "ui/WallpapersSection.h"
#include "ui/WeatherTile.h"
#include "ui/kit/GhostButton.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/KSwitch.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/PlainButton.h"
#include "ui/kit/ProgressBar.h"
#include "ui/kit/SwitchRow.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

using Calls = std::vector<std::string>;

// Whether the user sees `w` in `view`.
bool shown(const QWidget& w, const QWidget& view) {
    // isVisibleTo looks only at the chain of widgets up to view, so the answer holds whether or
    // not the window itself is on screen.
    return w.isVisibleTo(&view);
}

// Gathers the texts of visible labels first, then of visible buttons; tests only check for a
// text's presence, not its position.
QStringList texts(const QWidget& root) {
    QStringList all;
    for (const QLabel* l : root.findChildren<QLabel*>())
        if (l->isVisibleTo(&root)) all << l->text();
    for (const QAbstractButton* b : root.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&root)) all << b->text();
    return all;
}

class MainSections : public ::testing::Test {
protected:
    UiFakes f;
    std::unique_ptr<VeltaModel> m;
    std::unique_ptr<MainView> view;

    // The view as the window shows it, laid out, so clicks land where the user's would.
    void build() {
        m = std::make_unique<VeltaModel>(f.services(), f.finder());
        view = std::make_unique<MainView>(*m);
        view->resize(MainView::idealWidth, MainView::idealHeight);
        view->show();
        QCoreApplication::sendPostedEvents();
    }
    // Builds the view on first use, so every fake set before the first call shapes the first
    // render. It returns the first widget of that type found under the view.
    template <class Part> Part& part() {
        if (!view) build();
        auto* found = view->findChild<Part*>();
        EXPECT_TRUE(found);
        return *found;
    }
    // Unlike the live tests' helper, this one clicks hidden or disabled buttons too, so tests can
    // show that such a click changes nothing.
    void click(QAbstractButton& b) { QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center()); }
};

TEST_F(MainSections, TheUpdateBannerOffersDownloadsAndInstallsThenLeaves) {
    // Set before part<>() builds the view, so the banner is there from the first render.
    f.updater.newestVersion = QStringLiteral("1.3");
    f.updater.currentState = UpdaterState::available;
    auto& banner = part<UpdateBanner>();
    EXPECT_TRUE(shown(banner, *view));
    EXPECT_EQ(banner.title().text(), QStringLiteral("A new version is out: Flurrin 1.3"));
    EXPECT_FALSE(shown(banner.bar(), *view));
    ASSERT_TRUE(shown(banner.updateButton(), *view));
    click(banner.updateButton());
    EXPECT_EQ(f.updater.installs, 1);

    // With the fraction at 0, the banner shows the download's bar and percentage instead of its
    // button.
    f.updater.fraction = 0;
    m->refresh(); // the fake went on to download
    EXPECT_TRUE(shown(banner.bar(), *view));
    // A zero fraction still draws a 0.02 bar.
    EXPECT_DOUBLE_EQ(banner.bar().value(), 0.02) << "a sliver from the start";
    EXPECT_EQ(banner.note().text(), QStringLiteral("Downloading update… 0 %"));
    EXPECT_FALSE(shown(banner.updateButton(), *view));

    f.updater.currentState = UpdaterState::installing;
    m->refresh();
    EXPECT_DOUBLE_EQ(banner.bar().value(), 1.0);
    // Each of these states hides the banner; the int in the message names the state that did not.
    for (const UpdaterState gone : {UpdaterState::failed, UpdaterState::upToDate, UpdaterState::idle}) {
        f.updater.currentState = gone;
        m->refresh();
        EXPECT_FALSE(shown(banner, *view)) << static_cast<int>(gone);
    }
}

TEST_F(MainSections, TheNewsBannerShowsTheItemItsLinkAndGoesWhenDismissed) {
    // Only a text at first: no link and no button label.
    f.news.item =
        NewsItem{QStringLiteral("n1"), QStringLiteral("Snow in Lviv tonight"), std::nullopt, std::nullopt};
    auto& banner = part<NewsBanner>();
    EXPECT_TRUE(shown(banner, *view));
    EXPECT_EQ(banner.text().text(), QStringLiteral("Snow in Lviv tonight")) << "as given, not translated";
    EXPECT_FALSE(shown(banner.linkButton(), *view)) << "no address, no button";

    f.news.item->url = QUrl(QStringLiteral("https://example.org/snow"));
    m->refresh();
    EXPECT_TRUE(shown(banner.linkButton(), *view));
    EXPECT_EQ(banner.linkButton().text(), QStringLiteral("Learn more"));
    // A custom label replaces the default "Learn more".
    f.news.item->button = QStringLiteral("Forecast");
    m->refresh();
    EXPECT_EQ(banner.linkButton().text(), QStringLiteral("Forecast"));

    // The service tells the shell, which refreshes the window.
    f.news.onChange = [&] { m->refresh(); };
    click(banner.dismissButton());
    EXPECT_TRUE(f.news.dismissed);
    EXPECT_FALSE(shown(banner, *view));
}

TEST_F(MainSections, TheHiddenSnowBannerShowsWhileTheSmartPauseHidesSwitchedOnSnow) {
    f.shell.reason = PauseReason::battery;
    auto& banner = part<HiddenBanner>();
    EXPECT_TRUE(shown(banner, *view));
    // The expected texts come from the same headline and comesBack functions, so the check does
    // not depend on the wording.
    EXPECT_EQ(banner.headline().text(), headline(PauseReason::battery));
    EXPECT_EQ(banner.comesBack().text(), comesBack(PauseReason::battery));
    EXPECT_EQ(banner.icon().symbol(), Symbol::battery25);
    click(banner.showAnyway());
    EXPECT_EQ(f.shell.calls, Calls{"showSnowAnyway"});

    f.shellPresent = false;
    click(banner.showAnyway());
    EXPECT_EQ(f.shell.calls, Calls{"showSnowAnyway"}) << "no shell, nothing to call";

    f.shellPresent = true;
    // A user pause takes precedence: the banner is only for switched-on snow that the smart pause
    // hid.
    f.settings.setPaused(true);
    m->refresh();
    EXPECT_FALSE(shown(banner, *view)) << "paused snow is not hidden by the smart pause";
}

TEST_F(MainSections, TheUpdateRowOffersTheOneActionThatFits) {
    auto& row = part<UpdateRow>();
    // With no check made, the row shows the fake's current version, 1.0.
    EXPECT_EQ(row.status().text(), QStringLiteral("Version 1.0"));
    ASSERT_TRUE(shown(row.otherButton(), *view));
    EXPECT_FALSE(shown(row.installButton(), *view));
    click(row.otherButton());
    EXPECT_EQ(f.updater.checks, 1);

    // While checking, the other button is disabled, so a click cannot queue another check.
    f.updater.currentState = UpdaterState::checking;
    m->refresh();
    EXPECT_FALSE(row.otherButton().isEnabled());

    f.updater.currentState = UpdaterState::available;
    f.updater.newestVersion = QStringLiteral("1.3");
    m->refresh();
    ASSERT_TRUE(shown(row.installButton(), *view));
    EXPECT_EQ(row.installButton().text(), QStringLiteral("Update to 1.3"));
    click(row.installButton());
    EXPECT_EQ(f.updater.installs, 1);

    f.updater.currentState = UpdaterState::failed;
    // The row shows the current language's text for the error key, not the key itself.
    f.updater.errorKey = QStringLiteral("Немає з'єднання з інтернетом.");
    m->refresh();
    EXPECT_EQ(row.status().text(), QStringLiteral("No internet connection."));
    EXPECT_EQ(row.otherButton().text(), QStringLiteral("Try again"));
    // A failure with 1.3 still known makes the other button retry the install, not check again.
    click(row.otherButton());
    EXPECT_EQ(f.updater.installs, 2) << "the retry installs";
    EXPECT_EQ(f.updater.checks, 1);

    f.updater.currentState = UpdaterState::failed;
    // With no newest version known, the same failed state offers a check instead: the row chooses
    // by whether a version was found.
    f.updater.newestVersion.clear();
    m->refresh();
    EXPECT_EQ(row.otherButton().text(), QStringLiteral("Check for updates"));
    EXPECT_TRUE(row.otherButton().isEnabled());
    click(row.otherButton());
    EXPECT_EQ(f.updater.checks, 2);
}

TEST_F(MainSections, AnUpdateRowWithoutUpdatesOffersNoCheck) {
    // A build without updates gets the status line alone, with no button of either kind.
    f.updater.updatable = false;
    auto& row = part<UpdateRow>();
    EXPECT_EQ(row.status().text(), QStringLiteral("This build of Flurrin does not receive updates."));
    EXPECT_FALSE(shown(row.otherButton(), *view));
    EXPECT_FALSE(shown(row.installButton(), *view));
}

TEST_F(MainSections, TheHowToTilesShowTheLinuxKeysInTheLanguagesOwnWords) {
    struct Case {
        Lang lang;
        QString ctrl;
    };
    for (const Case& c : {Case{Lang::en, QStringLiteral("Ctrl")}, Case{Lang::de, QStringLiteral("Strg")}}) {
        LanguageScope language{c.lang};
        HowToSection section;
        // Direct children only, so the KeyCaps nested in each tile are not counted as tiles.
        const auto tiles = section.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(tiles.size(), 4);
        QStringList keys[4];
        for (int i = 0; i < 4; ++i)
            for (const KeyCap* cap : tiles[i]->findChildren<KeyCap*>())
                keys[i] << cap->text();
        // Tile by tile: Alt alone, the language's Ctrl alone, a window symbol with no keys, then
        // Ctrl+Alt+S.
        EXPECT_EQ(keys[0], QStringList{QStringLiteral("Alt")});
        EXPECT_EQ(keys[1], QStringList{c.ctrl});
        EXPECT_TRUE(keys[2].isEmpty());
        EXPECT_EQ(tiles[2]->findChild<SymbolView*>()->symbol(), Symbol::macwindow);
        EXPECT_EQ(keys[3], (QStringList{c.ctrl, QStringLiteral("Alt"), QStringLiteral("S")}));
    }
}

TEST_F(MainSections, TheSnowModesTakeClicksOnlyWhileTheyChooseTheSnow) {
    // Light weather selects tile 0; clicking tile 2 selects blizzard, so the tiles run from light
    // to blizzard.
    f.settings.setWeather(Weather::light);
    auto& snow = part<SnowSection>();
    EXPECT_TRUE(snow.weatherTile(0).selected());
    click(snow.weatherTile(2));
    EXPECT_EQ(f.settings.weather(), Weather::blizzard);
    EXPECT_TRUE(snow.weatherTile(2).selected());
    EXPECT_FALSE(snow.weatherTile(0).selected());

    click(snow.snowfall().toggle());
    EXPECT_FALSE(f.settings.snowfall());
    // With snowfall off, all three mode tiles are disabled.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(snow.weatherTile(i).isEnabled());
    click(snow.weatherTile(0));
    // Qt does not deliver mouse clicks to a disabled widget, so the setting and the selection
    // frame stay.
    EXPECT_EQ(f.settings.weather(), Weather::blizzard) << "a faded tile ignores the click";
    EXPECT_TRUE(snow.weatherTile(2).selected()) << "the chosen one keeps its frame";
}

TEST_F(MainSections, RealWeatherShowsItsSummaryAndTheCityButtonRefreshesAfterThePrompt) {
    f.settings.set(SettingKeys::cityName, QStringLiteral("Oslo"));
    f.weather.liveSummary = QStringLiteral("Oslo: light snow, -3°, wind 14 km/h");
    auto& snow = part<SnowSection>();
    // Before real weather is on, the city button is hidden and only the general description shows.
    EXPECT_FALSE(shown(snow.cityButton(), *view));
    EXPECT_TRUE(texts(snow).contains(QStringLiteral("The real weather in your city: snow, wind, blizzard.")));

    click(snow.realWeather().toggle());
    EXPECT_EQ(f.shell.calls, Calls{"toggleRealWeather"});
    EXPECT_TRUE(f.settings.realWeather());
    EXPECT_TRUE(texts(snow).contains(*f.weather.liveSummary));
    ASSERT_TRUE(shown(snow.cityButton(), *view));
    // With real weather on, the mode tiles are disabled because the weather picks the mode.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(snow.weatherTile(i).isEnabled()) << "the weather outside chooses the mode";

    // The prompt closes; the model reads how it went a little later, whether or not a shell answered.
    for (const bool shell : {true, false}) {
        f.shellPresent = shell;
        f.shell.calls.clear();
        f.weather.liveSummary =
            shell ? QStringLiteral("Bergen: snow, 0°, wind 7 km/h") : QStringLiteral("Tromsø");
        click(snow.cityButton());
        // Only a present shell gets askCity; without one, the model still reads the summary again
        // later.
        EXPECT_EQ(f.shell.calls, shell ? Calls{"askCity"} : Calls{});
        // The new summary is not read at once but after a delay, so the wait allows cityRefreshMs
        // plus a margin.
        EXPECT_NE(m->weatherSummary(), *f.weather.liveSummary);
        EXPECT_TRUE(waitUntil([&] { return m->weatherSummary() == *f.weather.liveSummary; },
                              SnowSection::cityRefreshMs + 3000));
    }
}

TEST_F(MainSections, TheSurprisesCardsFollowTheirSwitchesAndCallTheShell) {
    auto& surprises = part<SurprisesSection>();
    ASSERT_EQ(surprises.cards().size(), 6u);
    FeatureCard& santa = *surprises.cards()[0];
    // Of the six cards, only the first two have an action button.
    ASSERT_TRUE(santa.actionButton());
    EXPECT_TRUE(santa.actionButton()->isEnabled());
    click(*santa.actionButton());
    EXPECT_EQ(f.shell.calls, Calls{"callSanta"});

    click(santa.toggle());
    EXPECT_FALSE(f.settings.santa());
    // Turning Santa off disables his call button, so the next click records nothing.
    EXPECT_FALSE(santa.actionButton()->isEnabled()) << "Santa off: nobody to call";
    click(*santa.actionButton());
    EXPECT_EQ(f.shell.calls, Calls{"callSanta"});

    click(*surprises.cards()[1]->actionButton());
    click(surprises.fireworksButton());
    click(surprises.shovelButton());
    // Card 1's action calls the birds; the fireworks and shovel buttons sit outside the cards'
    // action buttons.
    EXPECT_EQ(f.shell.calls, (Calls{"callSanta", "callBirds", "fireworksNow", "shovel"}));
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_FALSE(surprises.cards()[i]->actionButton()) << i;

    click(surprises.cards()[3]->toggle());
    EXPECT_TRUE(f.settings.garland());
    // Card 3's switch writes the garland setting directly, while card 5's goes through the shell.
    click(surprises.cards()[5]->toggle());
    EXPECT_EQ(f.shell.calls.back(), "toggleSmart");

    f.shellPresent = false;
    f.shell.calls.clear();
    click(surprises.fireworksButton());
    click(surprises.shovelButton());
    // Without a shell, neither button records a call.
    EXPECT_TRUE(f.shell.calls.empty());

    // Linux has no menu bar; the lights hang along the top of the screen.
    EXPECT_TRUE(texts(surprises).contains(QStringLiteral("Twinkling lights along the top of the screen.")));
}

TEST_F(MainSections, TheSettingsRowsWriteThroughTheModelAndNoDockRowShows) {
    auto& settings = part<SettingsSection>();
    // A mode of 7 matches none of the three segments, so nothing is selected until a click picks
    // one.
    m->setFpsMode(7);
    EXPECT_EQ(settings.frameRate().selected(), std::nullopt) << "no segment chosen";
    QTest::mouseClick(&settings.frameRate(), Qt::LeftButton, {},
                      settings.frameRate().segmentRect(2).center().toPoint());
    // Segment 2 is "60 fps", and its index is stored as the mode as it stands.
    EXPECT_EQ(f.settings.fpsMode(), 2);
    EXPECT_EQ(settings.frameRate().selected(), 2);
    EXPECT_EQ(settings.frameRate().segments(),
              (QStringList{QStringLiteral("Auto"), QStringLiteral("30 fps"), QStringLiteral("60 fps")}));

    const bool sweep = f.settings.sweep();
    click(settings.sweep().toggle());
    EXPECT_EQ(f.settings.sweep(), !sweep);
    // A click on the row's text flips it too.
    QTest::mouseClick(&settings.sweep(), Qt::LeftButton, {}, QPoint(10, settings.sweep().height() / 2));
    EXPECT_EQ(f.settings.sweep(), sweep);

    click(settings.login().toggle());
    // The login switch both enables the login item and tells the shell.
    EXPECT_TRUE(f.loginItem.enabled);
    EXPECT_EQ(f.shell.calls, Calls{"toggleLogin"});

    click(settings.contactButton());
    EXPECT_EQ(f.support.contacts, 1);
    // Every visible label and button in the whole view is checked for the word.
    for (const QString& text : texts(*view))
        EXPECT_FALSE(text.contains(QStringLiteral("Dock"))) << text.toStdString();
}

// The wallpapers section over a catalogue of `count` themes named t0, t1, …, of which `ready` are in the
// store; the settings resolve picture codes against the same list.
class WallpaperTiles : public MainSections {
protected:
    // Each theme is 2,500,000 bytes, which a tile shows as "3 MB"; two themes still to download
    // make 5,000,000 bytes, "Download all (5 MB)". The live-wallpaper fake offers the same ids in
    // the same order, and the settings resolve codes through it.
    void catalogue(const QStringList& ids) {
        std::vector<ThemeInfo> list;
        f.liveWallpaper.offered.emplace();
        for (const QString& id : ids) {
            list.push_back(themeNamed(id, 2500000));
            f.liveWallpaper.offered->push_back({id, id});
        }
        f.settings.connectPictureCatalog(&f.liveWallpaper);
        f.themes.setList(list);
    }
    // named(3) gives t0, t1, t2.
    static QStringList named(int count) {
        QStringList ids;
        for (int i = 0; i < count; ++i)
            ids << QStringLiteral("t%1").arg(i);
        return ids;
    }
    WallpapersSection& section() { return part<WallpapersSection>(); }
    // The tile of a theme, or of the user's own picture.
    WallTile& tile(const std::optional<QString>& id) {
        for (WallTile* t : section().tiles())
            if (t->themeId() == id) return *t;
        ADD_FAILURE() << "no tile " << id.value_or(QStringLiteral("(own)")).toStdString();
        return *section().tiles().front();
    }
    // The own-picture tile has no theme id and is listed as "own".
    QStringList tileIds() {
        QStringList ids;
        for (const WallTile* t : section().tiles())
            ids << t->themeId().value_or(QStringLiteral("own"));
        return ids;
    }
};

TEST_F(WallpaperTiles, ADozenShowFirstTheChosenOneAlwaysAndMoreOnRequest) {
    catalogue(named(30));
    // Code 125 is index 25, theme t25.
    f.settings.setWallpaper(125);
    f.defaults.set(QStringLiteral("wallpaper"), 125);
    build();
    // Tiles run as far as the chosen theme: the own picture plus t0 to t25, 27 in all, leaving 30
    // − 26 = 4 for the button.
    EXPECT_EQ(section().tiles().size(), 1u + 26u) << "the own picture, and up to the chosen 26th theme";
    EXPECT_TRUE(tile(QStringLiteral("t25")).look().selected);
    ASSERT_TRUE(shown(section().moreButton(), *view));
    EXPECT_EQ(section().moreButton().text(), QStringLiteral("Show more (4)"));
    click(section().moreButton());
    // A count of 38 exceeds the 30 themes, so all 30 show plus the own picture, 31 tiles, and the
    // button goes.
    EXPECT_EQ(view->state().wallShown, 38);
    EXPECT_EQ(section().tiles().size(), 31u);
    EXPECT_FALSE(shown(section().moreButton(), *view));
    EXPECT_EQ(tileIds().mid(0, 3),
              (QStringList{QStringLiteral("own"), QStringLiteral("t0"), QStringLiteral("t1")}));
}

TEST_F(WallpaperTiles, AnEmptyCatalogueLeavesTheOwnPictureAlone) {
    // A failure for a theme id leaves the catalogue empty, and the bar shows the download failure
    // text.
    f.themes.failures.insert(QStringLiteral("gone"));
    build();
    EXPECT_EQ(tileIds(), QStringList{QStringLiteral("own")});
    EXPECT_TRUE(tile(std::nullopt).look().selected);
    EXPECT_FALSE(shown(section().moreButton(), *view));
    EXPECT_FALSE(shown(section().bar().downloadAllButton(), *view));
    EXPECT_EQ(section().bar().text().text(),
              QStringLiteral("Couldn't download. Check your internet connection and click the theme again."));
}

TEST_F(WallpaperTiles, ATileDownloadsItsThemeShowsTheProgressAndIsChosenWhenItLands) {
    catalogue(named(3));
    f.themes.complete = {QStringLiteral("t0")};
    build();
    // The bar asks for a fresh catalogue once, when it shows.
    EXPECT_EQ(f.themes.catalogRefreshes, 1) << "the bar asks for a fresh catalogue when it shows";
    EXPECT_FALSE(tile(QStringLiteral("t0")).look().veiled);
    EXPECT_TRUE(tile(QStringLiteral("t1")).look().veiled);
    EXPECT_EQ(tile(QStringLiteral("t1")).sizeText(), QStringLiteral("3 MB"));
    EXPECT_EQ(section().bar().downloadAllButton().text(), QStringLiteral("Download all (5 MB)"));

    click(tile(QStringLiteral("t0")));
    // t0 is in the store, so it is chosen at once as code 100, index 0.
    EXPECT_EQ(m->wallpaper(), 100) << "a theme in the store is chosen at once";

    click(tile(QStringLiteral("t1")));
    EXPECT_EQ(f.themes.asked, QStringList{QStringLiteral("t1")});
    EXPECT_EQ(m->wallpaper(), 100) << "not before it has landed";
    EXPECT_EQ(tile(QStringLiteral("t1")).look().progress, 0.0);
    EXPECT_EQ(section().bar().text().text(), QStringLiteral("Downloading themes: 1"));
    // The Download all button stays hidden while any theme downloads.
    EXPECT_FALSE(shown(section().bar().downloadAllButton(), *view)) << "hidden while anything downloads";
    f.themes.advance(QStringLiteral("t1"), 0.42);
    EXPECT_EQ(tile(QStringLiteral("t1")).look().progress, 0.42);

    f.themes.land(QStringLiteral("t1"));
    // Once t1 lands, it is chosen as 100 + 1.
    EXPECT_EQ(m->wallpaper(), 101);
    EXPECT_TRUE(tile(QStringLiteral("t1")).look().selected);
    EXPECT_FALSE(tile(QStringLiteral("t1")).look().veiled);
}

TEST_F(WallpaperTiles, ALandingThemeIsChosenByIdentifierWhenTheCatalogueChangedOrderMeanwhile) {
    // lake is already in the store; hut must be downloaded.
    catalogue({QStringLiteral("lake"), QStringLiteral("pier"), QStringLiteral("hut")});
    f.themes.complete = {QStringLiteral("lake")};
    build();
    click(tile(QStringLiteral("lake")));
    click(tile(QStringLiteral("hut")));
    ASSERT_EQ(m->wallpaper(), 100);

    // A fresh catalogue puts the chosen theme elsewhere before the download lands.
    catalogue({QStringLiteral("pier"), QStringLiteral("hut"), QStringLiteral("lake")});
    // lake moved to index 2, and the code follows it from 100 to 102.
    EXPECT_EQ(m->wallpaper(), 102) << "the model follows the chosen theme";
    EXPECT_TRUE(tile(QStringLiteral("lake")).look().selected) << "and so does its tile";
    EXPECT_FALSE(tile(QStringLiteral("pier")).look().selected);

    // hut is now at index 1; it is chosen by its id, so the code becomes 101 and the stored file
    // is "hut".
    f.themes.land(QStringLiteral("hut"));
    EXPECT_EQ(m->wallpaper(), 101);
    EXPECT_EQ(f.settings.wallpaperFile(), QStringLiteral("hut"));
    EXPECT_TRUE(tile(QStringLiteral("hut")).look().selected);
}

TEST_F(WallpaperTiles, ALandingThemeLeavesAnotherChoiceAloneAndAFailureCanBeRetried) {
    catalogue(named(3));
    f.themes.complete = {QStringLiteral("t0")};
    build();
    click(tile(QStringLiteral("t1")));
    click(tile(QStringLiteral("t0")));
    click(tile(QStringLiteral("t2")));
    // t2, clicked last, fails: its tile shows the failure and no progress.
    f.themes.fail(QStringLiteral("t2"));
    EXPECT_TRUE(tile(QStringLiteral("t2")).look().failed);
    EXPECT_FALSE(tile(QStringLiteral("t2")).look().progress);
    f.themes.land(QStringLiteral("t1"));
    // t1 landing does not take over, because later clicks chose other tiles.
    EXPECT_EQ(m->wallpaper(), 100) << "the user chose another picture meanwhile";

    // Clicking a failed tile starts its download again and clears the failure mark.
    click(tile(QStringLiteral("t2")));
    EXPECT_FALSE(tile(QStringLiteral("t2")).look().failed) << "downloading again";
    f.themes.land(QStringLiteral("t2"));
    EXPECT_EQ(m->wallpaper(), 102);
}

TEST_F(WallpaperTiles, ThumbnailsArriveWithoutHoldingTheSectionUp) {
    catalogue(named(2));
    QImage picture(48, 32, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Only index 1 gets a picture; slowThumbs holds every thumbnail until landThumbs.
    f.liveWallpaper.thumbs.insert(1, picture);
    f.liveWallpaper.slowThumbs = true;
    build();
    EXPECT_TRUE(tile(QStringLiteral("t1")).image().isNull()) << "the placeholder first";
    // One thumbnail read is pending for each of the two themes while the section is already shown.
    EXPECT_EQ(section().readingThumbnails(), 2);
    f.liveWallpaper.landThumbs();
    EXPECT_TRUE(waitUntil([&] { return !tile(QStringLiteral("t1")).image().isNull(); }));
    EXPECT_TRUE(tile(QStringLiteral("t0")).image().isNull())
        << "a theme without a picture keeps the placeholder";
    EXPECT_EQ(section().readingThumbnails(), 0);
}

TEST_F(WallpaperTiles, TheTimeOfDaySwitchWritesThroughTheModel) {
    build();
    const bool times = f.settings.wallpaperTimes();
    // One flip writes the setting, applies the wallpaper once and syncs the agent once.
    click(section().timesSwitch().toggle());
    EXPECT_EQ(f.settings.wallpaperTimes(), !times);
    EXPECT_EQ(f.liveWallpaper.applies, 1);
    EXPECT_EQ(f.agent.syncs, 1);
}

class SaverCardTest : public MainSections {
protected:
    // The card once the status has found whether xscreensaver is there, which it asks off the main
    // thread.
    SaverCard& card() {
        // Every call waits until the host check has answered, so the buttons reflect the found
        // host.
        auto& c = part<SaverCard>();
        EXPECT_TRUE(waitUntil([&] { return view->state().saver().host().has_value(); }));
        return c;
    }
};

TEST_F(SaverCardTest, TurningItOnInstallsSelectsAndShowsAfterHowManyMinutesItStarts) {
    f.saver.minutes = 7;
    SaverCard& c = card();
    EXPECT_FALSE(shown(c.status(), *view));
    ASSERT_TRUE(shown(c.turnOnButton(), *view));
    click(c.turnOnButton());
    EXPECT_TRUE(f.saver.installed);
    EXPECT_TRUE(f.saver.selected);
    EXPECT_EQ(c.status().text(), QStringLiteral("✓ On: starts after 7 min of inactivity"));
    ASSERT_TRUE(shown(c.settingsButton(), *view));
    EXPECT_FALSE(shown(c.turnOnButton(), *view));
    click(c.settingsButton());
    EXPECT_EQ(f.saver.settingsOpened, 1);
}

TEST_F(SaverCardTest, WhatTheUserMustFinishByHand) {
    const struct {
        const char* name;
        int minutes;
        std::optional<QString> installFailure;
        bool selectSucceeds;
        int settingsOpened;
    } rows[] = {
        {"selected but no idle time", 0, std::nullopt, true, 0},
        {"the copy failed", 7, QStringLiteral("disk full"), true, 0},
        {"the selection was not written", 7, std::nullopt, false, 1},
    };
    // Each row resets the fake and rebuilds the view and model, so no state carries over between
    // rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.saver.installed = false;
        f.saver.selected = false;
        f.saver.settingsOpened = 0;
        f.saver.minutes = row.minutes;
        f.saver.installFailure = row.installFailure;
        f.saver.selectSucceeds = row.selectSucceeds;
        build();
        click(card().turnOnButton());
        // Each of the three outcomes ends with the same hand-finished instructions, with the
        // turn-on button left enabled for another try.
        EXPECT_EQ(card().status().text(),
                  QStringLiteral("Open xscreensaver-settings → Mode: “Only One Screen Saver” → Flurrin"));
        EXPECT_TRUE(shown(card().turnOnButton(), *view));
        // The settings are opened for the user only when the selection could not be written.
        EXPECT_EQ(f.saver.settingsOpened, row.settingsOpened);
        EXPECT_TRUE(card().turnOnButton().isEnabled());
    }
}

TEST_F(SaverCardTest, WithoutXScreenSaverOneLineAndNothingToPress) {
    f.saver.hostState = SaverHost::notInstalled;
    SaverCard& c = card();
    EXPECT_EQ(c.status().text(),
              QStringLiteral("The screen saver can't start: xscreensaver is not installed."));
    EXPECT_FALSE(shown(c.turnOnButton(), *view));
    EXPECT_FALSE(shown(c.settingsButton(), *view));

    // Installed later, not yet running: ours can be chosen, and its settings can start it.
    f.saver.hostState = SaverHost::notRunning;
    // A host change is picked up only when the status is asked again.
    view->state().saver().refresh();
    ASSERT_TRUE(waitUntil([&] {
        return c.status().text() ==
               QStringLiteral("The screen saver can't start: xscreensaver is not running.");
    }));
    click(c.turnOnButton());
    EXPECT_TRUE(f.saver.selected);
    EXPECT_TRUE(shown(c.settingsButton(), *view));
}

TEST_F(SaverCardTest, TheStatusIsPolledOnlyWhileTheCardShowsAndSurvivesALanguageChange) {
    f.saver.minutes = 0;
    card();
    SaverStatus& status = view->state().saver();
    // The status is polled while the card shows.
    EXPECT_TRUE(status.started()) << "the card shows";
    click(card().turnOnButton());
    ASSERT_TRUE(view->state().saverManual());
    // Picking a language rebuilds the card; the manual state lives in the view, which is what
    // carries it over.
    m->pickLanguage(Lang::de);
    // Runs pending deferred deletions, so any widget the rebuild scheduled for deletion is gone
    // before card() searches the view.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card().status().text().startsWith(QStringLiteral("Öffnen Sie xscreensaver-settings")))
        << "the rebuilt card keeps the view's state";
    EXPECT_TRUE(waitUntil([&] { return status.started(); }));
    view->hide();
    // Hiding the view stops the polling.
    EXPECT_FALSE(status.started());
}

} // namespace
