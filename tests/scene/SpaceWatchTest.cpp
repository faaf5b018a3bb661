#include "DriftFixture.h"
#include "foundation/Log.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SpaceWatchTest : public DriftFixture {
protected:
    ~SpaceWatchTest() override { setVeltaDebugForTesting(false); }

    // Moves the overlay window and lets the tracker see it.
    void placeOverlay(QPointF topLeft) {
        desktop.windows->unmanaged.front().frame = QRect(topLeft.toPoint(), QSize(1440, 900));
        clock.advance(0.1);
        WindowTracker::shared().refresh(clock.media());
    }
    // A full-screen client on desktop `on` covering the display.
    void fullScreenClient(std::uint32_t on) {
        ClientWindow& w = desktop.addWindow(60, QRect(0, 0, 1440, 900));
        w.fullScreen = true;
        w.desktop = on;
    }
};

TEST_F(SpaceWatchTest, TheCheckWaitsUntilThePanelSitsOnItsDisplaysCorner) {
    desktop.workspaces->current = Desktops{3, 2, std::nullopt};
    desktop.workspaces->windowDesktops[7] = 2;
    SpaceWatch w;
    struct Case {
        double x, y;
        bool checked;
    };
    for (const Case c : {Case{1, 0, false}, Case{0, -1, false}, Case{0.9, -0.9, true}}) {
        w.spaceCheckDue = true;
        w.mySpace.reset();
        w.check(clock.media(), 7, QRectF(c.x, c.y, 1440, 900), QRectF(0, 0, 1440, 900), *sceneDesktop);
        EXPECT_EQ(w.spaceCheckDue, !c.checked) << c.x << "," << c.y;
        EXPECT_EQ(w.mySpace.has_value(), c.checked) << c.x << "," << c.y;
    }
    EXPECT_EQ(w.mySpace, 2);
    w.spaceCheckDue = true;
    w.mySpace.reset();
    w.check(clock.media(), 0, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), *sceneDesktop);
    EXPECT_TRUE(w.spaceCheckDue) << "no window yet";
}

TEST_F(SpaceWatchTest, ChecksEveryHalfSecondAndAtOnceWhenDue) {
    desktop.workspaces->current = Desktops{2, 0, std::nullopt};
    desktop.workspaces->windowDesktops[7] = 0;
    frame();
    EXPECT_EQ(scene().mySpace(), 0);
    desktop.workspaces->windowDesktops[7] = 1;
    frame(0.2);
    EXPECT_EQ(scene().mySpace(), 0) << "0.2 s later: not yet";
    scene().setSpaceCheckDue(true);
    frame(0.01);
    EXPECT_EQ(scene().mySpace(), 1) << "a workspace change asks at once";
    desktop.workspaces->windowDesktops[7] = 0;
    scene().setSpaceCheckDue(true);
    frame(0.01);
    EXPECT_EQ(scene().mySpace(), 0) << "and again for a second change within 0.5 s";
    desktop.workspaces->windowDesktops[7] = 1;
    frame(0.3);
    EXPECT_EQ(scene().mySpace(), 0);
    frame(0.25);
    EXPECT_EQ(scene().mySpace(), 1) << "past 0.5 s";
}

TEST_F(SpaceWatchTest, AFullScreenWorkspaceLogsOnceAndHidesTheDrifts) {
    setVeltaDebugForTesting(true);
    client(1, 100, 500, 400);
    frame(0.05);
    ASSERT_NE(drift(1), nullptr);
    ASSERT_NE(drift(DriftKey::ground()), nullptr);

    fullScreenClient(0);
    testing::internal::CaptureStderr();
    frame(0.6);
    frame(0.6);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scene().desktopHidden());
    const auto first = log.find("scene #7 full-screen space true");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("full-screen space", first + 30), std::string::npos) << "logged once";
    EXPECT_EQ(access().drifts().count(), 0u) << "no drifts on a full-screen workspace";
    EXPECT_TRUE(access().drifts().store().cache().heights().empty()) << "window 1's drift held no snow";

    // No answer (the desktops are unknown): nothing changes.
    desktop.workspaces->current.reset();
    frame(0.6);
    EXPECT_TRUE(scene().desktopHidden());
    desktop.workspaces->current = Desktops{1, 0, std::nullopt};
    desktop.windows->clients.pop_back();
    frame(0.6);
    EXPECT_FALSE(scene().desktopHidden());
    EXPECT_NE(drift(1), nullptr);
}

TEST_F(SpaceWatchTest, TheOverviewFadesDriftsAndResyncsAfterItsTail) {
    client(1, 100, 500, 400);
    frame(0.05);
    EXPECT_FALSE(scene().inOverview()) << "X11 has no overview";
    SurfacePtr s = drift(1);
    ASSERT_NE(s, nullptr);

    bool showing = false;
    double ended = 0;
    sceneDesktop->overviewSource = [&] { return SceneDesktop::Overview{showing, ended}; };
    BallPtr ball = access().addBall({s->x0 + 20, s->y + 10}, 8, s);
    showing = true;
    frame();
    EXPECT_TRUE(scene().inOverview());
    EXPECT_TRUE(ball->node->isHidden());
    for (int i = 0; i < 8; ++i)
        frame();
    EXPECT_DOUBLE_EQ(s->node->alpha(), 0) << "faded out within 0.12 s";

    // Windows move while the overview shows: no resync yet.
    desktop.windows->find(1)->frame.moveLeft(300);
    frame(0.05);
    EXPECT_DOUBLE_EQ(s->x0, 108);
    EXPECT_FALSE(access().drifts().findLanding(s->x0 + 10, 1000, 0, true));

    showing = false;
    ended = clock.media();
    frame(0.2);
    EXPECT_TRUE(scene().inOverview()) << "0.2 s after it ended";
    frame(0.16);
    EXPECT_FALSE(scene().inOverview());
    EXPECT_DOUBLE_EQ(s->x0, 308) << "re-synced where the window ended up";
    EXPECT_FALSE(ball->node->isHidden());
    for (int i = 0; i < 16; ++i)
        frame();
    EXPECT_DOUBLE_EQ(s->node->alpha(), 1) << "back within 0.25 s";
}

TEST_F(SpaceWatchTest, SleepMarksTheScene) {
    scene().willSleep();
    EXPECT_TRUE(scene().asleep());
    scene().setAsleep(false);
    EXPECT_FALSE(scene().asleep());
}

} // namespace
