/*
 * Checks that SaverOptions::parse turns command-line arguments and an explicit environment into
 * the window to draw into, the age and Santa switches, the trace flag and a list of unrecognised
 * arguments. Each table row runs parse once, and any failure is labelled with that row's arguments
 * and handed value.
 */
#include "saver/SaverOptions.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

// Builds an environment holding only the given pairs, so no test reads the real process
// environment.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QProcessEnvironment env;
    for (const auto& [name, value] : entries)
        env.insert(QLatin1String(name), QLatin1String(value));
    return env;
}

TEST(SaverOptions, TheWindowToDrawInto) {
    // --root, -root and no arguments all take XSCREENSAVER_WINDOW in hex or decimal, --window-id
    // overrides it, and --window ignores it. A problem is reported for --root with no value or a
    // non-numeric one, and for ids that are zero, above 32 bits, negative or missing.
    const struct {
        QStringList arguments;
        const char* handed; // XSCREENSAVER_WINDOW, or null
        std::optional<std::uintptr_t> window;
        bool problem;
    } cases[] = {
        {{QStringLiteral("--root")}, "0x1400007", 0x1400007, false},
        {{QStringLiteral("-root")}, "20971527", 20971527, false},
        {{}, "0x1400007", 0x1400007, false},
        {{QStringLiteral("--window-id"), QStringLiteral("0x2a")}, "0x1400007", 0x2a, false},
        {{QStringLiteral("-window-id"), QStringLiteral("42")}, nullptr, 42, false},
        {{QStringLiteral("--window-id=0x2A")}, nullptr, 0x2a, false},
        {{QStringLiteral("--window")}, "0x1400007", std::nullopt, false},
        {{}, nullptr, std::nullopt, false},
        {{QStringLiteral("--root")}, nullptr, std::nullopt, true},
        {{QStringLiteral("--root")}, "window", std::nullopt, true},
        {{QStringLiteral("--window-id"), QStringLiteral("0")}, nullptr, std::nullopt, true},
        {{QStringLiteral("--window-id"), QStringLiteral("0x100000000")}, nullptr, std::nullopt, true},
        {{QStringLiteral("--window-id"), QStringLiteral("-5")}, nullptr, std::nullopt, true},
        {{QStringLiteral("--window-id")}, nullptr, std::nullopt, true},
    };
    for (const auto& c : cases) {
        const auto env = c.handed ? environment({{"XSCREENSAVER_WINDOW", c.handed}}) : environment({});
        const SaverOptions options = SaverOptions::parse(c.arguments, env);
        // Labels a row, for example "--root / 0x1400007", with "-" when nothing is handed.
        const std::string what = c.arguments.join(u' ').toStdString() + " / " + (c.handed ? c.handed : "-");
        EXPECT_EQ(options.windowId, c.window) << what;
        EXPECT_EQ(!options.problem.isEmpty(), c.problem) << what;
    }
}

TEST(SaverOptions, SwitchesAreFiniteAndInRange) {
    // Both switches read the same text. Values from 0 to 1e6 are accepted; anything else,
    // including spaces, suffixes, hex, infinity and NaN, leaves the age at 0 and the Santa delay
    // unset.
    const struct {
        const char* value;
        std::optional<double> seconds;
    } cases[] = {
        {"300", 300},           {"2.5", 2.5},          {"0", 0},
        {"1e6", 1e6},           {"1e7", std::nullopt}, {"-1", std::nullopt},
        {"inf", std::nullopt},  {"nan", std::nullopt}, {"1e999", std::nullopt},
        {" 5", std::nullopt},   {"5s", std::nullopt},  {"", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases) {
        const SaverOptions options = SaverOptions::parse(
            {}, environment({{"FLURRIN_SAVER_AGE", c.value}, {"FLURRIN_SAVER_SANTA", c.value}}));
        EXPECT_EQ(options.startAge, c.seconds.value_or(0)) << c.value;
        EXPECT_EQ(options.santaDelay, c.seconds) << c.value;
    }
    EXPECT_FALSE(SaverOptions::parse({}, environment({})).traceStamps);
    // The trace switch counts as on when merely present, even with an empty value.
    EXPECT_TRUE(SaverOptions::parse({}, environment({{"FLURRIN_SAVER_TRACE", ""}})).traceStamps);
}

TEST(SaverOptions, UnknownArgumentsAreKeptForTheReport) {
    const SaverOptions options =
        SaverOptions::parse({QStringLiteral("--root"), QStringLiteral("-fps"), QStringLiteral("--help")},
                            environment({{"XSCREENSAVER_WINDOW", "0x99"}}));
    // --root is consumed and --help sets a flag, so only -fps is reported as unknown.
    EXPECT_EQ(options.unknown, QStringList{QStringLiteral("-fps")});
    EXPECT_TRUE(options.help);
}

} // namespace
