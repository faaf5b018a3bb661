/*
 * Table-driven tests for the pure look functions behind the settings sections: each row feeds a
 * state or a few numbers into one free function and checks the strings, tones, actions and bounds
 * it returns. The update banner and row, the news button, the theme grid, download sizes and the
 * themes bar, the screen-saver card and the snow section are covered this way. Tests that compare
 * English text open a LanguageScope first, which switches the interface to English inside a
 * scratch home and back to English on destruction, so no row depends on the machine's language.
 */
#include "ui/SectionRules.h"

#include "ui/UiFixture.h"
#include "ui/UpdateRules.h"
#include "ui/WallpaperRules.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

TEST(UpdateRules, TheBannerByStateWithASliverOfBarFromTheStart) {
    // The scope must outlive the loop, because the title and every note are compared as English
    // sentences.
    const LanguageScope english(Lang::en);
    const struct {
        UpdaterState state;
        double progress;
        const char* note;
        std::optional<double> bar;
        bool offers;
    } rows[] = {
        {UpdaterState::available, 0, "It takes a minute. Your settings will be kept.", std::nullopt, true},
        {UpdaterState::downloading, 0, "Downloading update… 0 %", 0.02, false},
        {UpdaterState::downloading, 0.42, "Downloading update… 42 %", 0.42, false},
        {UpdaterState::downloading, 0.995, "Downloading update… 99 %", 0.995, false},
        {UpdaterState::installing, 0.3, "Installing update…", 1.0, false},
    };
    // The rows trace the bar: a download at 0 still shows a sliver of 0.02 so it never looks
    // empty, 0.42 passes through, and 0.995 reads 99 % because the note does not round up to 100.
    // Installing shows a full bar whatever the progress, and the available state shows none.
    for (const auto& row : rows) {
        // The rows share one loop, so the expected note labels whichever row fails.
        SCOPED_TRACE(row.note);
        // The version passed is the newest one found, and every state puts it in the same title.
        const UpdateBannerLook look = updateBannerLook(row.state, QStringLiteral("1.3"), row.progress);
        EXPECT_EQ(look.title, QStringLiteral("A new version is out: Flurrin 1.3"));
        EXPECT_EQ(look.note, QString::fromUtf8(row.note));
        EXPECT_EQ(look.bar, row.bar);
        EXPECT_EQ(look.offersUpdate, row.offers);
    }
}

TEST(UpdateRules, TheRowsTextColourAndOneButtonByState) {
    const LanguageScope english(Lang::en);
    using Tone = UpdateRowLook::Tone;
    using Action = UpdateRowLook::Action;
    // The error key is a message in another language; the failed rows expect the English sentence,
    // so the row shows translated text rather than the raw key.
    const QString noServer = QStringLiteral("Сервер оновлень зараз недоступний.");
    const struct {
        UpdaterState state;
        const char* newest;
        const char* text;
        Tone tone;
        Action action;
        const char* button;
        bool enabled;
    } rows[] = {
        {UpdaterState::idle, "", "Version 1.2", Tone::dim, Action::check, "Check for updates", true},
        {UpdaterState::checking, "", "Checking for updates…", Tone::dim, Action::check, "Check for updates",
         false},
        {UpdaterState::upToDate, "", "You have the latest version 1.2 ✓", Tone::live, Action::check,
         "Check for updates", true},
        {UpdaterState::available, "1.3", "New version 1.3 is out", Tone::gold, Action::install,
         "Update to 1.3", true},
        {UpdaterState::downloading, "1.3", "Downloading update… 42 %", Tone::dim, Action::check,
         "Check for updates", false},
        {UpdaterState::installing, "1.3", "Installing update…", Tone::dim, Action::check, "Check for updates",
         false},
        // A failure after a newer version was found offers the install again; with none known, a check.
        {UpdaterState::failed, "1.3", "The update server is unavailable right now.", Tone::failure,
         Action::retry, "Try again", true},
        {UpdaterState::failed, "", "The update server is unavailable right now.", Tone::failure,
         Action::check, "Check for updates", true},
        // An older version the feed named is nothing to try again.
        {UpdaterState::failed, "1.1", "The update server is unavailable right now.", Tone::failure,
         Action::check, "Check for updates", true},
    };
    // Every row passes progress 0.42, current version 1.2 and true for a build that takes updates;
    // the downloading row's 42 % comes from that progress.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const UpdateRowLook look = updateRowLook(row.state, QString::fromUtf8(row.newest), 0.42, noServer,
                                                 QStringLiteral("1.2"), true);
        EXPECT_EQ(look.text, QString::fromUtf8(row.text));
        EXPECT_EQ(look.tone, row.tone);
        EXPECT_EQ(look.action, row.action);
        EXPECT_EQ(look.button, QString::fromUtf8(row.button));
        EXPECT_EQ(look.buttonEnabled, row.enabled);
    }
}

// A build without the maker's key can only fail a check: whatever state it reports, the row says that
// it takes no updates and offers no button.
TEST(UpdateRules, ABuildThatTakesNoUpdatesSaysSoAndOffersNothing) {
    const LanguageScope english(Lang::en);
    // Three states that otherwise give different rows, including failed and available with a newer
    // version known, all yield the same text and no action once the last argument is false.
    for (const UpdaterState state : {UpdaterState::idle, UpdaterState::failed, UpdaterState::available}) {
        const UpdateRowLook look = updateRowLook(state, QStringLiteral("1.3"), 0,
                                                 UpdaterService::noUpdatesKey, QStringLiteral("1.2"), false);
        EXPECT_EQ(look.text, QStringLiteral("This build of Flurrin does not receive updates."));
        EXPECT_EQ(look.action, UpdateRowLook::Action::none);
        EXPECT_TRUE(look.button.isEmpty());
    }
}

TEST(UpdateRules, TheNewsButtonNeedsAnAddress) {
    const LanguageScope english(Lang::en);
    const QUrl url(QStringLiteral("https://example.org/n"));
    // The item's fields here are two texts, an optional button label and an optional address;
    // without an address there is no button, even when a label is given.
    EXPECT_EQ(newsButtonText({QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("Go"), std::nullopt}),
              std::nullopt);
    // With an address but no label, the button falls back to a generic label.
    EXPECT_EQ(newsButtonText({QStringLiteral("a"), QStringLiteral("t"), std::nullopt, url}),
              QStringLiteral("Learn more"));
    EXPECT_EQ(newsButtonText({QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("Go"), url}),
              QStringLiteral("Go"));
}

TEST(WallpaperRules, TheChosenThemesTileAlwaysShows) {
    const struct {
        int wallShown, wallpaper, count, shown;
    } rows[] = {
        {11, 0, 0, 0},     {11, 0, 3, 3},     {11, 100, 30, 11}, {11, 110, 30, 11},
        {11, 111, 30, 12}, {11, 125, 30, 26}, {38, 0, 30, 30},   {11, 150, 30, 30},
    };
    // Theme codes start at 100, so 111 is the theme at index 11 and needs twelve tiles, one more
    // than the 11 shown by default, while 110 still fits. A code of 150 asks for 51 tiles and is
    // capped at the count of 30, a larger default of 38 is capped the same way, and a code of 0
    // names no theme.
    for (const auto& row : rows)
        EXPECT_EQ(shownThemes(row.wallShown, row.wallpaper, row.count), row.shown)
            << row.wallShown << " " << row.wallpaper << " " << row.count;
}

TEST(WallpaperRules, MegabytesRoundHalfAwayFromZeroAndABadgeShowsAtLeastOne) {
    const struct {
        qint64 bytes, rounded, badge;
    } rows[] = {
        {0, 0, 1},       {400000, 0, 1},    {499999, 0, 1},
        {500000, 1, 1},  {2500000, 3, 3},   {1499999, 1, 1},
        {1500000, 2, 2}, {-2500000, -3, 1}, {61234567890, 61235, 61235},
    };
    // A megabyte is 1,000,000 bytes: 499999 rounds to 0 and 500000 to 1, 2500000 to 3 and -2500000
    // to -3 because halves go away from zero, and 61234567890 to 61235. The badge shows the
    // rounded value but never less than 1, so zero and negative sizes show 1.
    for (const auto& row : rows) {
        EXPECT_EQ(roundedMegabytes(row.bytes), row.rounded) << row.bytes;
        EXPECT_EQ(badgeMegabytes(row.bytes), row.badge) << row.bytes;
    }
}

TEST(WallpaperRules, ThemesAreFoundByIdentifier) {
    // The list order makes lake index 0 and pier index 1.
    const std::vector<ThemeInfo> list{themeNamed(QStringLiteral("lake")), themeNamed(QStringLiteral("pier"))};
    // A code is 100 plus an index, so 101 is pier, while 0, 99 and 102 fall outside the two-theme
    // list and give an empty identifier.
    EXPECT_EQ(chosenThemeId(101, list), QStringLiteral("pier"));
    EXPECT_EQ(chosenThemeId(0, list), QString());
    EXPECT_EQ(chosenThemeId(102, list), QString()) << "a code past the list";
    EXPECT_EQ(chosenThemeId(99, list), QString());
    EXPECT_EQ(themeIndex(QStringLiteral("pier"), list), 1);
    // The reverse lookup yields no value for an identifier the list lacks.
    EXPECT_EQ(themeIndex(QStringLiteral("gone"), list), std::nullopt);
}

TEST(WallpaperRules, ATilesVeilOnlyOverAThemeNotYetDownloaded) {
    // A tile is selected when its code, the first argument, matches the chosen code, the second;
    // here both are 0.
    const WallTileLook own = wallTileLook(0, 0, false, true, std::nullopt, false);
    EXPECT_TRUE(own.selected);
    EXPECT_FALSE(own.veiled);
    // A theme tile whose picture is not on disk (fourth argument false) is veiled and carries the
    // download progress it is given.
    const WallTileLook waiting = wallTileLook(101, 0, true, false, 0.25, false);
    EXPECT_FALSE(waiting.selected);
    EXPECT_TRUE(waiting.veiled);
    EXPECT_EQ(waiting.progress, 0.25);
    const WallTileLook failed = wallTileLook(101, 101, true, false, std::nullopt, true);
    EXPECT_TRUE(failed.selected);
    EXPECT_TRUE(failed.failed);
    // Once the picture is on disk the tile is neither veiled nor failed, even with the failure
    // flag in the last argument set.
    const WallTileLook ready = wallTileLook(101, 0, true, true, std::nullopt, true);
    EXPECT_FALSE(ready.veiled);
    EXPECT_FALSE(ready.failed) << "a landed theme shows no failure";
}

TEST(WallpaperRules, TheBarSaysWhatIsGoingOnAndOffersTheRestWhenIdle) {
    const LanguageScope english(Lang::en);
    const struct {
        const char* name;
        int downloads;
        bool failed;
        int remaining;
        std::optional<Symbol> symbol;
        const char* text;
        const char* button;
    } rows[] = {
        {"nothing left", 0, false, 0, std::nullopt, "", nullptr},
        {"a failure with nothing left", 0, true, 0, Symbol::exclamationmarkTriangleFill,
         "Couldn't download. Check your internet connection and click the theme again.", nullptr},
        {"themes left", 0, false, 2, std::nullopt, "One theme is already here; get the rest with one click.",
         "Download all (3 MB)"},
        {"a failure and themes left", 0, true, 2, Symbol::exclamationmarkTriangleFill,
         "Couldn't download. Check your internet connection and click the theme again.",
         "Download all (3 MB)"},
        {"downloading", 1, true, 2, Symbol::arrowDownCircle, "Downloading themes: 1", nullptr},
    };
    // An active download wins over a failure, showing the arrow symbol and the count with no
    // button; otherwise a failure shows the warning symbol and its text, and the download-all
    // button appears only while themes remain.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row passes 2500000 bytes, which the button shows as 3 MB through the badge
        // rounding.
        const ThemesBarLook look = themesBarLook(row.downloads, row.failed, row.remaining, 2500000);
        EXPECT_EQ(look.symbol, row.symbol);
        EXPECT_EQ(look.text, QString::fromUtf8(row.text));
        // A null button in a row stands for no button at all.
        EXPECT_EQ(look.button, row.button ? std::optional(QString::fromUtf8(row.button)) : std::nullopt);
    }
}

TEST(WallpaperRules, TheSaverCardOffersOnlyWhatCanWork) {
    const LanguageScope english(Lang::en);
    using Action = SaverCardLook::Action;
    // These problem strings are messages in another language; the rows expect the English status
    // for each.
    const QString notRunning = QStringLiteral("Заставка не вмикається: xscreensaver не запущено.");
    const QString notInstalled = QStringLiteral("Заставка не вмикається: xscreensaver не встановлено.");
    const struct {
        const char* name;
        bool on;
        bool selected;
        QString problem;
        bool host;
        bool manual;
        const char* status;
        Action action;
    } rows[] = {
        {"off", false, false, {}, true, false, "", Action::turnOn},
        {"on", true, true, {}, true, false, "✓ On: starts after 7 min of inactivity", Action::openSettings},
        {"needs the user's step",
         false,
         true,
         {},
         true,
         true,
         "Open xscreensaver-settings → Mode: “Only One Screen Saver” → Flurrin",
         Action::turnOn},
        {"host not running, not chosen", false, false, notRunning, true, true,
         "The screen saver can't start: xscreensaver is not running.", Action::turnOn},
        {"host not running, chosen", false, true, notRunning, true, true,
         "The screen saver can't start: xscreensaver is not running.", Action::openSettings},
        {"no xscreensaver", false, true, notInstalled, false, true,
         "The screen saver can't start: xscreensaver is not installed.", Action::none},
    };
    // When the host is not installed no action is offered. When it is installed but not running,
    // the action opens settings if the saver is chosen and turns it on if not. A chosen saver that
    // still needs the user's manual step shows the instruction with turn on.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The 7 passed in every row is the minutes of inactivity that the on status quotes.
        const SaverCardLook look = saverCardLook(row.on, 7, row.selected, row.problem, row.host, row.manual);
        EXPECT_EQ(look.status, QString::fromUtf8(row.status));
        EXPECT_EQ(look.action, row.action);
    }
}

TEST(SectionRules, SnowModesAndTheRealWeatherLine) {
    const LanguageScope english(Lang::en);
    // The weather tiles are enabled only when the first flag, real weather, is off and the second
    // is on.
    EXPECT_TRUE(weatherTilesEnabled(false, true));
    EXPECT_FALSE(weatherTilesEnabled(true, true)) << "the weather outside chooses";
    EXPECT_FALSE(weatherTilesEnabled(false, false)) << "no snow falls";
    // With real weather on, the detail line is the live summary passed in; with it off, a fixed
    // sentence.
    EXPECT_EQ(realWeatherDetail(true, QStringLiteral("Oslo: light snow")),
              QStringLiteral("Oslo: light snow"));
    EXPECT_EQ(realWeatherDetail(false, QStringLiteral("Oslo: light snow")),
              QStringLiteral("The real weather in your city: snow, wind, blizzard."));
    EXPECT_EQ(footerVersion(QStringLiteral("1.4.2")), QStringLiteral("Flurrin 1.4.2"));
    // An empty version falls back to 1.0.
    EXPECT_EQ(footerVersion({}), QStringLiteral("Flurrin 1.0"));
}

} // namespace
