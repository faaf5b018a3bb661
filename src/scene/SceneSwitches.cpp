/*
 * Reads the developer switches from the process environment into one function-local static record.
 * The record is built the first time any accessor asks for a switch, and every later call reads
 * that record. reload() rebuilds it from the environment as it stands now, and clearTestAway()
 * zeroes the test absence and nothing else.
 */
#include "scene/SceneSwitches.h"

#include <QByteArray>
#include <QtGlobal>
#include <charconv>
#include <cmath>

namespace flurrin {
namespace {

struct Flags {
    bool debug = qEnvironmentVariableIsSet("VELTA_DEBUG");
    bool frameLog = qEnvironmentVariableIsSet("VELTA_FRAMES");
    bool testThrow = qEnvironmentVariableIsSet("VELTA_TEST_THROW");
    bool testStars = qEnvironmentVariableIsSet("VELTA_TEST_STARS");
    // A missing or unparsable value reads as 0, meaning no simulated absence.
    double testAway = SceneSwitches::numberFromEnvironment("VELTA_TEST_AWAY").value_or(0);
};

Flags& flags() {
    static Flags f;
    return f;
}

} // namespace

bool SceneSwitches::debug() {
    return flags().debug;
}

bool SceneSwitches::frameLog() {
    return flags().frameLog;
}

bool SceneSwitches::testThrow() {
    return flags().testThrow;
}

bool SceneSwitches::testStars() {
    return flags().testStars;
}

double SceneSwitches::testAway() {
    return flags().testAway;
}

void SceneSwitches::clearTestAway() {
    flags().testAway = 0;
}

// Accepts text only when from_chars consumes all of it as a finite double: "2.5" gives 2.5, while
// "2.5s" or "inf" give none, so a malformed value counts as absent rather than partly read.
std::optional<double> SceneSwitches::parseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> SceneSwitches::numberFromEnvironment(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    const QByteArray raw = qgetenv(name);
    return parseNumber(std::string_view(raw.constData(), static_cast<std::size_t>(raw.size())));
}

void SceneSwitches::reload() {
    flags() = Flags();
}

} // namespace flurrin
