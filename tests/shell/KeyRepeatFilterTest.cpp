#include "shell/KeyRepeatFilter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace flurrin;

namespace {

// A key event at a server time: 'p' press, 'r' release.
struct KeyEvent {
    char kind;
    std::uint32_t time;
};

TEST(KeyRepeatFilter, OnlyTheFirstPressOfAHoldCounts) {
    struct Case {
        const char* name;
        std::vector<KeyEvent> events;
        int newPresses;
    };
    const std::vector<Case> cases = {
        {"one tap", {{'p', 100}, {'r', 180}}, 1},
        {"held, repeats as presses alone",
         {{'p', 100}, {'p', 600}, {'p', 640}, {'p', 680}, {'p', 720}, {'r', 760}},
         1},
        {"held, repeats as release-press pairs with one time",
         {{'p', 100}, {'r', 600}, {'p', 600}, {'r', 640}, {'p', 640}, {'r', 680}, {'p', 680}, {'r', 900}},
         1},
        {"two taps", {{'p', 100}, {'r', 180}, {'p', 400}, {'r', 470}}, 2},
        {"held, released, held again",
         {{'p', 100}, {'r', 600}, {'p', 600}, {'r', 700}, {'p', 1000}, {'r', 1500}, {'p', 1500}, {'r', 1600}},
         2},
        {"a release that never came", {{'p', 100}, {'p', 5000}}, 2},
        {"repeats across the server clock's wrap", {{'p', 0xFFFFFFF0u}, {'p', 20}, {'p', 60}, {'r', 90}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeatFilter filter;
        int presses = 0;
        for (const KeyEvent& e : c.events) {
            if (e.kind == 'p')
                presses += filter.press(e.time) ? 1 : 0;
            else
                filter.release(e.time);
        }
        EXPECT_EQ(presses, c.newPresses);
    }
}

} // namespace
