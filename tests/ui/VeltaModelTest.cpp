/*
 * Tests for VeltaModel, the object the settings window binds to. It reads its properties from the
 * settings and services when built, writes each assignment back through the settings or the shell,
 * and publishes through its changed signal. Each test builds a model over UiFakes, whose recording
 * shell lists the calls made and whose finder can hide that shell, and offers two themes so
 * picture codes resolve to files. refresh() mirrors the settings, shell and services without side
 * effects, while setters carry effects such as pausing, applying the wallpaper or switching the
 * login item.
 */
#include "ui/VeltaModel.h"

#include "foundation/NotificationBus.h"
#include "ui/UiFixture.h"

#include <QSignalSpy>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

using Calls = std::vector<std::string>;

// A catalogue of two themes for the settings to resolve picture codes with.
void offerTwoThemes(UiFakes& fakes) {
    // Codes resolve by order in this list, so 100 is lake and 101 is hut, as the theme assignment
    // row checks.
    fakes.liveWallpaper.offered = std::vector<Picture>{{QStringLiteral("lake"), QStringLiteral("Lake")},
                                                       {QStringLiteral("hut"), QStringLiteral("Hut")}};
    // With the catalogue connected, the settings can turn a chosen code into a picture file, which
    // the theme row checks.
    fakes.settings.connectPictureCatalog(&fakes.liveWallpaper);
}

class VeltaModelTest : public ::testing::Test {
protected:
    UiFakes f;

    // Runs before every fixture test, so each model sees the two-theme catalogue.
    void SetUp() override { offerTwoThemes(f); }
    // Each call builds a new model over the same fakes; its finder yields the recording shell only
    // while shellPresent is true.
    std::unique_ptr<VeltaModel> make() { return std::make_unique<VeltaModel>(f.services(), f.finder()); }
};

TEST_F(VeltaModelTest, StartsFromTheSettingsWithoutRunningAnyEffect) {
    // The stored pause shows as snowing false, and blizzard as weather 2; light is 0, as a later
    // row shows.
    f.settings.setPaused(true);
    f.settings.setWeather(Weather::blizzard);
    f.settings.setRealWeather(true);
    f.settings.setSanta(false);
    f.settings.setGarland(true);
    f.settings.setSweep(false);
    f.settings.setFpsMode(2);
    // An old numeric choice that the settings' own read would migrate: the model takes it as stored.
    f.defaults.set(QStringLiteral("wallpaper"), 105);
    f.loginItem.enabled = true;
    // Construction alone must leave the shell, the wallpaper, the agent and the stored wallpaper
    // value untouched, as the last checks show.
    const auto m = make();
    EXPECT_FALSE(m->snowing());
    EXPECT_EQ(m->weather(), 2);
    EXPECT_TRUE(m->realWeather());
    EXPECT_FALSE(m->santa());
    // Birds is never set here, so true is what the settings hold before any assignment.
    EXPECT_TRUE(m->birds());
    EXPECT_TRUE(m->garland());
    EXPECT_FALSE(m->sweep());
    EXPECT_EQ(m->fpsMode(), 2);
    EXPECT_EQ(m->wallpaper(), 105);
    EXPECT_TRUE(m->login());
    EXPECT_TRUE(m->axTrusted());
    EXPECT_EQ(m->lang(), Lang::en);
    EXPECT_TRUE(f.shell.calls.empty());
    EXPECT_EQ(f.liveWallpaper.applies, 0);
    EXPECT_EQ(f.agent.syncs, 0);
    EXPECT_EQ(f.defaults.intValue(QStringLiteral("wallpaper")), 105) << "nothing migrated";
}

// One assignment, what must follow it, and what must not.
struct Effect {
    // The row label, traced on failure.
    const char* name;
    // Runs on the fresh fakes before the model is built, so the model starts from that state.
    std::function<void(UiFakes&)> before;
    std::function<void(VeltaModel&)> assign;
    std::function<void(UiFakes&, VeltaModel&)> check;
    // The expected shell calls in order; empty for assignments the model stores itself or that
    // match what it already holds.
    Calls calls = {};
    // The expected wallpaper applies, rebuilds and agent syncs; zero unless a row names them.
    int applies = 0;
    int rebuilds = 0;
    int syncs = 0;
};

TEST(VeltaModelEffects, EachAssignmentCarriesItsEffect) {
    const auto none = [](UiFakes&) {};
    const Effect effects[] = {
        {"pausing",
         none,
         [](VeltaModel& m) { m.setSnowing(false); },
         [](UiFakes& f, VeltaModel& m) {
             // Pausing stores the pause and calls applyPause on the shell; resuming from a stored
             // pause makes the same call, while asking for the current state makes none.
             EXPECT_TRUE(f.settings.paused());
             EXPECT_FALSE(m.snowing());
         },
         {"applyPause"}},
        {"snowing as already mirrored", none, [](VeltaModel& m) { m.setSnowing(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.paused()); }},
        {"resuming",
         [](UiFakes& f) { f.settings.setPaused(true); },
         [](VeltaModel& m) { m.setSnowing(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.paused()); },
         {"applyPause"}},
        {"weather light", none, [](VeltaModel& m) { m.setWeather(0); },
         [](UiFakes& f, VeltaModel&) { EXPECT_EQ(f.settings.weather(), Weather::light); }},
        {"weather out of range", [](UiFakes& f) { f.settings.setWeather(Weather::blizzard); },
         [](VeltaModel& m) { m.setWeather(5); },
         [](UiFakes& f, VeltaModel& m) {
             // 5 is outside the named weathers: the settings store steady while the property keeps
             // reporting 5.
             EXPECT_EQ(f.settings.weather(), Weather::steady);
             EXPECT_EQ(m.weather(), 5) << "the property keeps the number";
         }},
        {"real weather on",
         none,
         [](VeltaModel& m) { m.setRealWeather(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_TRUE(f.settings.realWeather()); },
         {"toggleRealWeather"}},
        {"real weather as stored", none, [](VeltaModel& m) { m.setRealWeather(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.realWeather()); }},
        {"santa off", none, [](VeltaModel& m) { m.setSanta(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.santa()); }},
        {"birds off", none, [](VeltaModel& m) { m.setBirds(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.birds()); }},
        {"stars off", none, [](VeltaModel& m) { m.setStars(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.stars()); }},
        {"garland on",
         none,
         [](VeltaModel& m) { m.setGarland(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_TRUE(f.settings.garland()); },
         {"applyPause"}},
        {"snowfall off", none, [](VeltaModel& m) { m.setSnowfall(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.snowfall()); }},
        {"pictures by time of day off",
         none,
         [](VeltaModel& m) { m.setWallpaperTimes(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.wallpaperTimes()); },
         {},
         1,
         0,
         1},
        {"pictures by time of day as stored", none, [](VeltaModel& m) { m.setWallpaperTimes(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_TRUE(f.settings.wallpaperTimes()); }},
        {"drifts on windows off", none, [](VeltaModel& m) { m.setOnWindows(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.onWindows()); }},
        {"sweeping off", none, [](VeltaModel& m) { m.setSweep(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.sweep()); }},
        {"sixty frames", none, [](VeltaModel& m) { m.setFpsMode(2); },
         [](UiFakes& f, VeltaModel&) { EXPECT_EQ(f.settings.fpsMode(), 2); }},
        {"smart pause off",
         none,
         [](VeltaModel& m) { m.setSmartPause(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.settings.smartPause()) << "through the shell"; },
         {"toggleSmart"}},
        {"smart pause as stored", none, [](VeltaModel& m) { m.setSmartPause(true); },
         [](UiFakes& f, VeltaModel&) { EXPECT_TRUE(f.settings.smartPause()); }},
        {"a theme",
         none,
         [](VeltaModel& m) { m.setWallpaper(101); },
         [](UiFakes& f, VeltaModel&) {
             // Code 101 is the second catalogue entry, so its file is hut; a new theme costs one
             // apply, one rebuild and one sync, while the time-of-day switch costs an apply and a
             // sync without a rebuild.
             EXPECT_EQ(f.settings.wallpaper(), 101);
             EXPECT_EQ(f.settings.wallpaperFile(), QStringLiteral("hut"));
         },
         {},
         1,
         1,
         1},
        {"the theme already chosen", [](UiFakes& f) { f.settings.setWallpaper(100); },
         [](VeltaModel& m) { m.setWallpaper(100); },
         [](UiFakes& f, VeltaModel&) { EXPECT_EQ(f.settings.wallpaper(), 100); }},
        {"start at login",
         none,
         [](VeltaModel& m) { m.setLogin(true); },
         [](UiFakes& f, VeltaModel& m) {
             // The recording shell flips the fake login item, and the property then follows the
             // item rather than the value asked for.
             EXPECT_TRUE(f.loginItem.enabled);
             EXPECT_TRUE(m.login());
         },
         {"toggleLogin"}},
        {"start at login as it is", none, [](VeltaModel& m) { m.setLogin(false); },
         [](UiFakes& f, VeltaModel&) { EXPECT_FALSE(f.loginItem.enabled); }},
    };
    // Each row gets fresh fakes and a fresh model, so calls and counts start at zero and no row
    // sees another's effects.
    for (const Effect& e : effects) {
        SCOPED_TRACE(e.name);
        UiFakes fresh;
        offerTwoThemes(fresh);
        e.before(fresh);
        VeltaModel m(fresh.services(), fresh.finder());
        // The spy is attached after construction, so it counts only what the assignment publishes.
        QSignalSpy published(&m, &VeltaModel::changed);
        e.assign(m);
        // Even an assignment equal to the current value, such as snowing true while not paused,
        // must emit changed at least once.
        EXPECT_GE(published.count(), 1) << "every assignment is published";
        e.check(fresh, m);
        EXPECT_EQ(fresh.shell.calls, e.calls);
        EXPECT_EQ(fresh.liveWallpaper.applies, e.applies);
        EXPECT_EQ(fresh.liveWallpaper.rebuilds, e.rebuilds);
        EXPECT_EQ(fresh.agent.syncs, e.syncs);
    }
}

TEST_F(VeltaModelTest, WithoutTheShellTheEffectsStoreWhatTheyStoreThemselves) {
    // With the finder returning null the model acts alone: it stores the pause and the garland
    // itself, but smart pause and the login item change only through the shell.
    f.shellPresent = false;
    const auto m = make();
    m->setSnowing(false);
    EXPECT_TRUE(f.settings.paused());
    m->setGarland(true);
    EXPECT_TRUE(f.settings.garland());
    m->setSmartPause(false);
    EXPECT_TRUE(f.settings.smartPause()) << "only the shell switches the smart pause";
    m->setLogin(true);
    EXPECT_FALSE(m->login()) << "nothing switched it: the switch shows the real state";
    m->refresh();
    // Without a shell there is no pause reason, so every text is empty and the icon is the play
    // symbol.
    EXPECT_FALSE(m->hiddenWhy());
    EXPECT_TRUE(m->hiddenHeadline().isEmpty());
    EXPECT_TRUE(m->hiddenComesBack().isEmpty());
    EXPECT_EQ(m->hiddenIcon(), Symbol::playRectangleFill);
}

TEST_F(VeltaModelTest, AFailedLoginSwitchShowsTheRealState) {
    // The fake login item refuses to switch, so toggleLogin runs but the item stays off.
    f.loginItem.failure = QStringLiteral("no autostart folder");
    const auto m = make();
    QSignalSpy published(m.get(), &VeltaModel::changed);
    m->setLogin(true);
    EXPECT_EQ(f.shell.calls, Calls{"toggleLogin"});
    EXPECT_FALSE(m->login());
    EXPECT_EQ(published.count(), 2) << "the asked value, then the real one";
}

TEST_F(VeltaModelTest, RealWeatherOnRefreshesOnTheNextTurnAndRefreshNeverTogglesIt) {
    const auto m = make();
    // Turning real weather on does not refresh the forecast at once; the weather refresh count
    // stays 0.
    m->setRealWeather(true);
    EXPECT_EQ(f.weather.refreshes, 0);
    EXPECT_EQ(m->weatherSummary(), QStringLiteral("No city selected"));
    f.settings.setCityName(QStringLiteral("Lviv"));
    QSignalSpy published(m.get(), &VeltaModel::changed);
    // The city change reaches the model only on a later turn of the event loop; waitUntil spins
    // the loop until it publishes. The spy is attached after the change, so it sees only that
    // later publication.
    ASSERT_TRUE(waitUntil([&] { return published.count() > 0; }));
    EXPECT_EQ(m->weatherSummary(), QStringLiteral("Lviv: updating…"));

    // The setting moved behind the model's back: refresh mirrors it without calling the shell.
    f.settings.setRealWeather(false);
    f.shell.calls.clear();
    m->refresh();
    EXPECT_FALSE(m->realWeather());
    EXPECT_TRUE(f.shell.calls.empty());
}

TEST_F(VeltaModelTest, RefreshMirrorsThePauseWithoutApplyingIt) {
    const auto m = make();
    m->setSnowing(false);
    EXPECT_EQ(f.shell.calls, Calls{"applyPause"});
    // refresh reads the stored pause both ways, paused and then not, without calling applyPause
    // again.
    m->refresh();
    EXPECT_FALSE(m->snowing());
    EXPECT_EQ(f.shell.calls, Calls{"applyPause"}) << "no second call";
    f.settings.setPaused(false);
    m->refresh();
    EXPECT_TRUE(m->snowing());
    EXPECT_EQ(f.shell.calls, Calls{"applyPause"});
}

TEST_F(VeltaModelTest, TheSummaryFollowsTheForecastThenTheCityThenNothing) {
    const auto m = make();
    // With no city the text is fixed; a city with no forecast shows that it is updating; a live
    // summary from the weather service replaces both, each seen only after refresh.
    EXPECT_EQ(m->weatherSummary(), QStringLiteral("No city selected"));
    f.settings.setCityName(QStringLiteral("Kraków"));
    m->refresh();
    EXPECT_EQ(m->weatherSummary(), QStringLiteral("Kraków: updating…")) << "whatever realWeather is";
    f.weather.liveSummary = QStringLiteral("Kraków: −3°, snow");
    m->refresh();
    EXPECT_EQ(m->weatherSummary(), QStringLiteral("Kraków: −3°, snow"));
}

TEST_F(VeltaModelTest, TheHiddenSnowTextsAndIconFollowTheReason) {
    const auto m = make();
    const struct {
        PauseReason reason;
        Symbol icon;
    } rows[] = {
        {PauseReason::call, Symbol::videoFill},
        {PauseReason::battery, Symbol::battery25},
        {PauseReason::video, Symbol::playRectangleFill},
    };
    for (const auto& row : rows) {
        // The reason comes from the recording shell, which builds its texts with the same free
        // functions the expectations call.
        f.shell.reason = row.reason;
        m->refresh();
        EXPECT_EQ(m->hiddenWhy(), title(row.reason));
        EXPECT_EQ(m->hiddenHeadline(), headline(row.reason));
        EXPECT_EQ(m->hiddenComesBack(), comesBack(row.reason));
        // Each reason has its own icon: a call the video symbol, battery the low-battery symbol,
        // video the play symbol.
        EXPECT_EQ(m->hiddenIcon(), row.icon);
    }
    f.shell.reason.reset();
    m->refresh();
    EXPECT_FALSE(m->hiddenWhy());
    EXPECT_TRUE(m->hiddenHeadline().isEmpty());
    // With a shell but no reason, the comes-back text is the one for no reason, not the empty text
    // seen when the shell is missing.
    EXPECT_EQ(m->hiddenComesBack(), comesBack(std::nullopt));
}

TEST_F(VeltaModelTest, TheUpdaterIsMirroredWithItsProgressWithinZeroAndOne) {
    const auto m = make();
    f.updater.currentState = UpdaterState::downloading;
    f.updater.newestVersion = QStringLiteral("2.0");
    f.updater.errorKey = QStringLiteral("Немає з'єднання з інтернетом.");
    const struct {
        double given;
        double shown;
    } rows[] = {{0.42, 0.42}, {1.7, 1}, {-0.3, 0}, {std::nan(""), 0}};
    for (const auto& row : rows) {
        f.updater.fraction = row.given;
        m->refresh();
        EXPECT_EQ(m->updateProgress(), row.shown) << row.given;
    }
    EXPECT_EQ(m->updateState(), UpdaterState::downloading);
    EXPECT_EQ(m->updateNewest(), QStringLiteral("2.0"));
    // The error key is mirrored as given, in its own language, while the update row translates it.
    EXPECT_EQ(m->updateError(), f.updater.errorKey);
}

TEST_F(VeltaModelTest, ARefreshIsPublishedOnceAndTheNewsFollowsItsDismissal) {
    // A news item with no button label and no address.
    f.news.item = NewsItem{QStringLiteral("n1"), QStringLiteral("Hello"), std::nullopt, std::nullopt};
    const auto m = make();
    EXPECT_EQ(m->news(), f.news.item);
    QSignalSpy published(m.get(), &VeltaModel::changed);
    // Dismissing clears the fake's item; the model sees that only on refresh, which publishes
    // once.
    f.news.dismiss();
    m->refresh();
    EXPECT_EQ(published.count(), 1);
    EXPECT_FALSE(m->news());
}

TEST_F(VeltaModelTest, EveryLiveModelFollowsTheLanguage) {
    const auto a = make();
    const auto b = make();
    // Picking a language on one model reaches the other through the language notification, which
    // also makes it redo its texts in the new language.
    a->pickLanguage(Lang::de);
    EXPECT_EQ(currentLang(), Lang::de);
    EXPECT_EQ(a->lang(), Lang::de);
    EXPECT_EQ(b->lang(), Lang::de) << "through the language notification";
    EXPECT_EQ(b->weatherSummary(), QStringLiteral("Keine Stadt ausgewählt"))
        << "refreshed in the new language";
    // Only the model that picked calls the shell, so one applyPause is recorded; the model
    // following the notification makes no call.
    EXPECT_EQ(f.shell.calls, Calls{"applyPause"});

    f.shell.calls.clear();
    a->pickLanguage(Lang::de);
    EXPECT_EQ(f.shell.calls, Calls{"applyPause"}) << "the same language still applies the pause";

    // No language means following the system: the model reports the system language and the
    // standard defaults store "auto".
    a->pickLanguage(std::nullopt);
    EXPECT_EQ(a->lang(), systemLang());
    EXPECT_EQ(Defaults::standard().stringValue(QStringLiteral("language")), QStringLiteral("auto"));
}

} // namespace
