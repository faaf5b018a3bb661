#include "ShellFixture.h"
#include "shell/ScreenSaverState.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class GuardsTest : public ShellTest {};

enum class Outcome { wake, pauseAtOnce, sleepGently };

TEST_F(GuardsTest, UpdateActivityTable) {
    struct Case {
        const char* name;
        bool saverOn;
        bool hidden;
        bool onActiveSpace;
        bool visible;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"shown, active workspace", false, false, true, false, Outcome::wake},
        {"shown, other workspace, visible", false, false, false, true, Outcome::wake},
        {"shown, other workspace, covered", false, false, false, false, Outcome::sleepGently},
        {"hidden, active workspace", false, true, true, true, Outcome::pauseAtOnce},
        {"hidden, other workspace", false, true, false, false, Outcome::pauseAtOnce},
        {"saver, shown", true, false, true, true, Outcome::sleepGently},
        {"saver, hidden", true, true, true, true, Outcome::pauseAtOnce},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.settings.setPaused(c.hidden);
        s.launch();
        s.scheduler->advance(2);
        FakeOverlay& o = s.overlay(0);
        o.paused = false;
        o.asleep = true;
        o.onActiveSpace = c.onActiveSpace;
        o.visible = c.visible;
        if (c.saverOn) s.screenSaver->handlers.started();
        s.delegate->overlays().updateActivity(s.delegate->pause().hidden());

        switch (c.outcome) {
        case Outcome::wake:
            EXPECT_FALSE(o.paused);
            EXPECT_FALSE(o.asleep) << "the scene is told it runs";
            EXPECT_TRUE(s.delegate->overlays().holdsActivity());
            break;
        case Outcome::pauseAtOnce:
            EXPECT_TRUE(o.paused);
            EXPECT_EQ(o.sleepNotices, 0) << "no sleep notice when pausing at once";
            EXPECT_FALSE(s.delegate->overlays().holdsActivity());
            break;
        case Outcome::sleepGently:
            EXPECT_FALSE(o.paused) << "the view runs on for a moment";
            EXPECT_TRUE(o.sleepPending);
            EXPECT_EQ(o.sleepNotices, 1);
            s.scheduler->advance(0.1);
            EXPECT_TRUE(o.paused);
            EXPECT_FALSE(o.sleepPending);
            // The sleep check leaves the activity to the next decision.
            s.delegate->overlays().updateActivity(s.delegate->pause().hidden());
            EXPECT_FALSE(s.delegate->overlays().holdsActivity());
            break;
        }
    }
}

TEST_F(GuardsTest, ComingBackWithinTheSleepDelayCancelsTheSleep) {
    Shell s;
    s.settings.setLayer(4);
    s.launch();
    FakeOverlay& o = s.overlay(0);
    o.leaveWorkspace();
    s.delegate->overlays().updateActivity(false);
    s.delegate->overlays().updateActivity(false);
    EXPECT_EQ(o.sleepNotices, 1) << "a pending sleep is not begun twice";
    s.scheduler->advance(0.05);
    o.onActiveSpace = true;
    s.delegate->overlays().updateActivity(false);
    s.scheduler->advance(0.2);
    EXPECT_FALSE(o.paused);
    EXPECT_FALSE(o.asleep);
}

TEST_F(GuardsTest, ScreenSaverSleepsTheSnowAndItsStopWakesIt) {
    Shell s;
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.screenSaver->handlers.started();
    const double since = s.clock.media();
    EXPECT_TRUE(s.delegate->screenSaver().on());
    EXPECT_EQ(o.sleepNotices, 1);
    EXPECT_FALSE(s.delegate->overlays().holdsActivity()) << "the activity ends at once";
    s.scheduler->advance(0.1);
    EXPECT_TRUE(o.paused);

    // A second start report (another source) keeps the first start time.
    s.clock.advance(5);
    s.screenSaver->handlers.started();
    EXPECT_EQ(s.delegate->screenSaver().since(), since);

    s.screenSaver->handlers.stopped();
    EXPECT_FALSE(s.delegate->screenSaver().on());
    EXPECT_FALSE(o.paused);
    EXPECT_TRUE(s.delegate->overlays().holdsActivity());
}

TEST_F(GuardsTest, MissedStopIsTakenFromInputAfterTheStart) {
    struct Case {
        double running;
        double idle;
        bool cameBack;
    };
    const std::vector<Case> cases = {
        {1.5, 0.0, false},  // too soon after the start
        {1.6, 0.5, true},   // input 1.1 s after the start
        {1.6, 0.62, false}, // input less than 1 s after the start
        {10.0, 8.9, true},  // input 1.1 s after the start
        {10.0, 10.0, false} // no input since the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "running " << c.running << " idle " << c.idle);
        ScreenSaverState state;
        state.start(50);
        EXPECT_EQ(state.userCameBack(50 + c.running, c.idle), c.cameBack);
    }
    EXPECT_FALSE(ScreenSaverState().userCameBack(100, 0)) << "off: nothing to end";
    ScreenSaverState unknown;
    unknown.start(50);
    EXPECT_FALSE(unknown.userCameBack(60, std::nullopt)) << "no idle time known: no input known either";

    // Through the main timer: the next tick after the input wakes the snow.
    Shell s;
    s.launch();
    s.clock.advance(100);
    s.screenSaver->handlers.started();
    s.screenSaver->idle = std::nullopt; // a display without the screen-saver extension
    s.clock.advance(2);
    s.scheduler->advance(0.5);
    EXPECT_TRUE(s.delegate->screenSaver().on());
    s.screenSaver->idle = 100;
    s.clock.advance(2);
    s.scheduler->advance(0.5);
    EXPECT_TRUE(s.delegate->screenSaver().on());
    s.screenSaver->idle = 0.5;
    s.scheduler->advance(0.5);
    EXPECT_FALSE(s.delegate->screenSaver().on());
    EXPECT_FALSE(s.overlay(0).paused);
}

} // namespace
