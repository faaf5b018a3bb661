#pragma once

#include <optional>
#include <string_view>

namespace flurrin {

// The snow scene's developer and test switches from the process environment. The flags are read
// once, on first use, and are true when the variable is present (an empty value counts).
class SceneSwitches {
public:
    static bool debug();     // VELTA_DEBUG
    static bool frameLog();  // VELTA_FRAMES
    static bool testThrow(); // VELTA_TEST_THROW
    static bool testStars(); // VELTA_TEST_STARS

    // VELTA_TEST_AWAY: seconds of one simulated absence, taken by the first scene that can use it;
    // 0 when absent, not a number, or already taken.
    static double testAway();
    static void clearTestAway();

    // A finite decimal number spelling the whole of `text`; none otherwise.
    static std::optional<double> parseNumber(std::string_view text);
    // The variable `name` as such a number; none when absent or not a number.
    static std::optional<double> numberFromEnvironment(const char* name);

    // Reads the environment again (tests).
    static void reload();
};

} // namespace flurrin
