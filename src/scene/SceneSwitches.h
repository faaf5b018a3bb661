#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace flurrin {

// VELTA_TEST_AWAY: one simulated absence of the user for the whole process. Every scene holds the
// same one; the first scene that can lay the snow of an absence takes it, and no other gets it.
class TestAbsence {
public:
    explicit TestAbsence(double seconds)
        : seconds_(seconds) {}
    // The seconds of absence still waiting, 0 once taken.
    double seconds() const { return seconds_; }
    double take() { return std::exchange(seconds_, 0.0); }

private:
    double seconds_;
};

// The snow scene's developer and test switches. The application decodes them once from the process
// environment (app/SceneEnvironment.cpp) and hands them to every scene it makes; the host and its
// features read them from their context and never from the environment. The test scenes run only
// with `debug` on.
struct SceneSwitches {
    bool debug = false;     // VELTA_DEBUG: the diagnostic lines and the test scenes
    bool frameLog = false;  // VELTA_FRAMES: frame gaps, slow frames, frame-rate changes, ball jumps
    bool testThrow = false; // VELTA_TEST_THROW: a snowball thrown onto the widest window every 4 s
    bool testStars = false; // VELTA_TEST_STARS: one new flake in six is a star
    // VELTA_TEST_SNOWMAN: snowmen built once per scene; the ground snowman stands at this x
    // (VELTA_TEST_SNOWMAN_X, 300 when absent or not a number).
    std::optional<double> testSnowmanX;
    // VELTA_TEST_SANTA: what the main display's scene calls once, 2.5 s after it starts.
    enum class TestCall { none, santa, birds, fireworks };
    TestCall testCall = TestCall::none;
    // VELTA_TEST_SANTA_DIR: flights planned from a known workspace fly from the left ("right") or
    // from the right (any other value).
    std::optional<bool> santaFromLeft;
    // VELTA_TEST_AWAY, shared by every scene of the process; null without it.
    std::shared_ptr<TestAbsence> testAway;
};

} // namespace flurrin
