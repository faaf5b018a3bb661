/*
 * Tests the pure rules that turn the app's state into header texts, badges, percentages, the
 * midnight delay and the language menu's entries. Each test is a table of rows run through one
 * rule, and the checks compare whole strings. Tests that check wording first pin a language with a
 * LanguageScope, so the expected English or German strings stay fixed whatever the system language
 * is.
 */
#include "ui/MainViewRules.h"

#include "ui/LanguageMenu.h"
#include "ui/UiFixture.h"

#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// The table shows that the status is live only when snowing with no hidden reason. The New Year
// line shows exactly when no reason is given, even while paused. A paused row says "Snow paused"
// whether or not a reason is present.
TEST(MainViewRules, TheStatusLineByPauseAndSmartPause) {
    // The expected strings are English, so the language is pinned for the whole test body.
    const LanguageScope english(Lang::en);
    const QString call = QStringLiteral("call or presentation");
    const struct {
        bool snowing;
        std::optional<QString> hiddenWhy;
        bool live;
        QString text;
        bool newYear;
    } rows[] = {
        {true, std::nullopt, true, QStringLiteral("It's snowing"), true},
        {true, call, false, QStringLiteral("Snow hidden: call or presentation"), false},
        {false, std::nullopt, false, QStringLiteral("Snow paused"), true},
        {false, call, false, QStringLiteral("Snow paused"), false},
    };
    for (const auto& row : rows) {
        const StatusLine line = statusLine(row.snowing, row.hiddenWhy);
        // The row's text is streamed into the failure message, so a failing boolean check names
        // its row.
        EXPECT_EQ(line.live, row.live) << row.text.toStdString();
        EXPECT_EQ(line.text, row.text);
        EXPECT_EQ(line.showsNewYear, row.newYear) << row.text.toStdString();
    }
    EXPECT_EQ(bigButtonText(true), QStringLiteral("Pause"));
    EXPECT_EQ(bigButtonText(false), QStringLiteral("Turn on snow"));
}

// Only `available` enables the badge. `available`, `downloading` and `installing` share the update
// kind and the banner, while `failed` falls back to the plain version text like `idle`.
TEST(MainViewRules, TheVersionBadgeByUpdaterState) {
    const LanguageScope english(Lang::en);
    using Kind = VersionBadge::Kind;
    const struct {
        UpdaterState state;
        Kind kind;
        const char* text;
        bool enabled;
        bool banner;
    } rows[] = {
        {UpdaterState::idle, Kind::version, "Version 1.0", false, false},
        {UpdaterState::checking, Kind::checking, "Checking for updates…", false, false},
        {UpdaterState::upToDate, Kind::upToDate, "Version 1.0 ✓", false, false},
        {UpdaterState::available, Kind::update, "Update available: 2.0", true, true},
        {UpdaterState::downloading, Kind::update, "Update available: 2.0", false, true},
        {UpdaterState::installing, Kind::update, "Update available: 2.0", false, true},
        {UpdaterState::failed, Kind::version, "Version 1.0", false, false},
    };
    for (const auto& row : rows) {
        // SCOPED_TRACE tags every failure in this iteration with the row's expected text.
        SCOPED_TRACE(row.text);
        // The newest version goes first and the current one second, as the expected texts show:
        // "Update available: 2.0" and "Version 1.0".
        const VersionBadge badge = versionBadge(row.state, QStringLiteral("2.0"), QStringLiteral("1.0"));
        EXPECT_EQ(badge.kind, row.kind);
        EXPECT_EQ(badge.text, QString::fromUtf8(row.text));
        EXPECT_EQ(badge.enabled, row.enabled);
        EXPECT_EQ(showsUpdateBanner(row.state), row.banner);
    }
}

// The hidden banner needs both a snowing state and a reason; either one alone is not enough.
TEST(MainViewRules, TheHiddenSnowBannerOnlyWhileSnowing) {
    EXPECT_TRUE(showsHiddenBanner(true, QStringLiteral("low battery")));
    EXPECT_FALSE(showsHiddenBanner(false, QStringLiteral("low battery")));
    EXPECT_FALSE(showsHiddenBanner(true, std::nullopt));
}

// Percentages are truncated, not rounded: 0.995 gives "99 %", not "100 %". Values outside 0..1 are
// clamped, so 1.8 gives 100 and -0.2 gives 0, and NaN counts as zero.
TEST(MainViewRules, PercentagesAreCutDownAndKeptWithinTheWhole) {
    const struct {
        double progress;
        const char* text;
    } rows[] = {{0, "0 %"},     {0.42, "42 %"}, {0.995, "99 %"},      {1, "100 %"},
                {1.8, "100 %"}, {-0.2, "0 %"},  {std::nan(""), "0 %"}};
    for (const auto& row : rows)
        EXPECT_EQ(percentText(row.progress), QString::fromUtf8(row.text)) << row.progress;
}

// The result is the time to the next local midnight plus one extra second. At 23:59:59.500 that is
// 500 + 1000 = 1500 ms, and at noon it is 12 h + 1 s. It is measured in real elapsed time, so a
// day with a clock change is shorter or longer than 24 hours.
TEST(MainViewRules, TheNewYearLineWaitsForTheNextMidnight) {
    const QTimeZone zone(QByteArrayLiteral("Europe/Warsaw"));
    // The expected values depend on this zone's daylight-saving rules, so the test stops if the
    // zone is unavailable.
    ASSERT_TRUE(zone.isValid());
    EXPECT_EQ(msUntilNextDay(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 500), zone)), 500 + 1000);
    EXPECT_EQ(msUntilNextDay(QDateTime(QDate(2025, 6, 1), QTime(12, 0), zone)), 12 * 3600 * 1000 + 1000);
    // The night the clocks go forward has 23 hours.
    EXPECT_EQ(msUntilNextDay(QDateTime(QDate(2025, 3, 30), QTime(0, 0), zone)), 23 * 3600 * 1000 + 1000);
}

// The first argument is the chosen language and the second is the system language. The list is the
// system entry named in the chosen language with the system language in brackets, then a divider
// with empty text, then one entry per language in allLangs order. That makes 2 + 7 = 9 entries.
TEST(LanguageMenu, TheSystemChoiceADividerAndTheSevenLanguagesWithOneMark) {
    const LanguageScope german(Lang::de);
    const auto entries = languageMenuEntries(Lang::de, Lang::pl);
    ASSERT_EQ(entries.size(), 9u);
    EXPECT_EQ(entries[0].text, QStringLiteral("Systemsprache (Polski)"));
    // The system entry carries no concrete language as its choice.
    EXPECT_FALSE(entries[0].choice);
    EXPECT_TRUE(entries[1].text.isEmpty()) << "the divider";
    int marks = 0;
    // Language entries start at index 2, after the system entry and the divider. Each entry is the
    // flag, two spaces and the native name, and only the chosen language ends with the check mark.
    for (std::size_t i = 0; i < allLangs.size(); ++i) {
        const LanguageMenuEntry& e = entries[i + 2];
        EXPECT_EQ(e.choice, allLangs[i]);
        EXPECT_TRUE(e.text.startsWith(flag(allLangs[i]) + QStringLiteral("  ") + nativeName(allLangs[i])));
        if (e.text.endsWith(QStringLiteral("  ✓"))) {
            ++marks;
            EXPECT_EQ(allLangs[i], Lang::de);
        }
    }
    EXPECT_EQ(marks, 1);
}

} // namespace
