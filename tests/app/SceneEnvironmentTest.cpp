#include "app/SceneEnvironment.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    QProcessEnvironment env;
    for (const auto& [name, value] : variables)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

TEST(SceneEnvironment, FlagsAreOnWhenTheirVariableIsPresentWhateverItsValue) {
    const SceneSwitches none = sceneSwitches(environment({{"VELTA_TEST_AWAY", "0"}}));
    EXPECT_FALSE(none.debug || none.frameLog || none.testThrow || none.testStars);
    EXPECT_FALSE(none.testSnowmanX || none.santaFromLeft || none.testAway);
    EXPECT_EQ(none.testCall, SceneSwitches::TestCall::none);

    const SceneSwitches all = sceneSwitches(environment(
        {{"VELTA_DEBUG", ""}, {"VELTA_FRAMES", "0"}, {"VELTA_TEST_THROW", ""}, {"VELTA_TEST_STARS", "no"}}));
    EXPECT_TRUE(all.debug && all.frameLog && all.testThrow && all.testStars);
}

TEST(SceneEnvironment, TestScenesReadTheirValues) {
    using Call = SceneSwitches::TestCall;
    const std::pair<const char*, Call> calls[] = {
        {"birds", Call::birds}, {"fireworks", Call::fireworks}, {"", Call::santa}, {"Birds", Call::santa}};
    for (const auto& [value, call] : calls)
        EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SANTA", value}})).testCall, call) << value;

    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SANTA_DIR", "right"}})).santaFromLeft, true);
    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SANTA_DIR", "left"}})).santaFromLeft, false);
    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SANTA_DIR", ""}})).santaFromLeft, false);

    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SNOWMAN", ""}})).testSnowmanX, 300);
    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SNOWMAN", ""}, {"VELTA_TEST_SNOWMAN_X", "abc"}}))
                  .testSnowmanX,
              300);
    EXPECT_EQ(sceneSwitches(environment({{"VELTA_TEST_SNOWMAN", ""}, {"VELTA_TEST_SNOWMAN_X", "120.5"}}))
                  .testSnowmanX,
              120.5);
    EXPECT_FALSE(sceneSwitches(environment({{"VELTA_TEST_SNOWMAN_X", "120"}})).testSnowmanX)
        << "the x alone builds nothing";
}

TEST(SceneEnvironment, TheTestAbsenceTakesPositiveFiniteNumbersOnceForEveryScene) {
    for (const char* value : {"abc", "-5", "0", "nan", "inf", "12abc", " 12", "", "1e999", "0x10"})
        EXPECT_FALSE(sceneSwitches(environment({{"VELTA_TEST_AWAY", value}})).testAway) << value;

    const SceneSwitches switches = sceneSwitches(environment({{"VELTA_TEST_AWAY", "2.5"}}));
    ASSERT_TRUE(switches.testAway);
    const SceneSwitches secondScene = switches; // each scene holds a copy
    EXPECT_EQ(secondScene.testAway->take(), 2.5);
    EXPECT_EQ(switches.testAway->take(), 0) << "taken by the first scene only";
}

TEST(SceneEnvironment, NumbersMustSpellTheWholeTextAndBeFinite) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"300", 300},          {"-2.5", -2.5},        {"1e2", 100},           {"abc", std::nullopt},
        {"", std::nullopt},    {"12 ", std::nullopt}, {" 12", std::nullopt},  {"1e999", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"0x10", std::nullopt}, {"3,5", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(decimalNumber(text), value) << text;
}

} // namespace
