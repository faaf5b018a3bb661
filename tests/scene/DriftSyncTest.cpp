/*
 * Tests how window rectangles are turned into drifts on each sync. The cases cover which window
 * tops get a drift, the caps set by the menu bar and by front windows, rank and order, snow and
 * balls thrown by fast drags or upward yanks, moves with and without a resize, a closed window
 * against a workspace switch, a dock that briefly disappears, snow on windows turned off, a hidden
 * desktop, and columns pushed off screen. Each table case ends with an empty sync, so the next
 * case starts with no window drifts.
 */
#include "DriftFixture.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// Uses DriftFixture unchanged: the overlay is known, snowfall is off and windows are given with y
// up.
class DriftSyncTest : public DriftFixture {};

TEST_F(DriftSyncTest, WhichWindowTopsCarryADrift) {
    struct Case {
        const char* what;
        Win w;
        bool drift;
    };
    // A drift's line is the window's width less 8 pt on each side: 46 gives 30 pt, which is
    // enough, and 45 gives 29, which is not. The window at -391.5 has its line end at 8.5 - 8 =
    // 0.5.
    const Case cases[] = {
        {"46 pt wide: a 30 pt line", win(1, 100, 500, 46), true},
        {"45 pt wide: too short", win(1, 100, 500, 45), false},
        {"top 2 pt below the scene's top", win(1, 100, 898, 400), false},
        {"top 2.5 pt below the scene's top", win(1, 100, 897.5, 400), true},
        {"top 2 pt above the bottom", win(1, 100, 2, 400, 2), false},
        {"top 2.5 pt above the bottom", win(1, 100, 2.5, 400, 2.5), true},
        {"line ends 0.5 pt inside the scene", win(1, -391.5, 500, 400), false},
        {"line ends 1 pt inside the scene", win(1, -391, 500, 400), true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sync({c.w})) << c.what;
        EXPECT_EQ(drift(1) != nullptr, c.drift) << c.what;
        // The ground drift exists in every case, whether or not the window gets one.
        EXPECT_NE(drift(DriftKey::ground()), nullptr) << c.what;
        ASSERT_TRUE(sync({})) << c.what; // the next case starts afresh
    }
}

TEST_F(DriftSyncTest, NothingChangesWhileTheOverlayIsUnknown) {
    WindowTracker::shared().removeOwnWindow(7);
    clock.advance(1);
    WindowTracker::shared().refresh(clock.media());
    // With its own overlay window unknown to the tracker, the sync reports no change and creates
    // no drift.
    EXPECT_FALSE(sync({win(1, 100, 500, 400)}));
    EXPECT_EQ(access().drifts().count(), 0u);
}

TEST_F(DriftSyncTest, CapsUnderTheMenuBarAndBehindOtherWindows) {
    // Menu bar bottom at 875: the roof is 6 pt above it.
    struct Case {
        const char* what;
        std::vector<Win> windows;
        float cap; // of window 2's column 50
    };
    // The cap at column 50 equals 881 minus the window's top: 871 leaves 10 and 881 leaves 0. The
    // first window in the list is in front: its bottom at 400 covers the top at 500 entirely,
    // while at 505 it leaves 5 pt. Listed after window 2, the same window is behind it and changes
    // nothing.
    const Case cases[] = {
        {"top 4 pt under the menu bar", {win(2, 100, 871, 400)}, 10},
        {"top 6 pt above the menu bar's bottom", {win(2, 100, 881, 400)}, 0},
        {"far below: the drift's own limit", {win(2, 100, 500, 400)}, 24},
        {"a front window over the top edge", {win(1, 150, 700, 200), win(2, 100, 500, 400)}, 0},
        {"a front window hanging 5 pt above", {win(1, 150, 700, 200, 195), win(2, 100, 500, 400)}, 5},
        {"a back window changes nothing", {win(2, 100, 500, 400), win(1, 150, 700, 200)}, 24},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sync(c.windows)) << c.what;
        ASSERT_NE(drift(2), nullptr) << c.what;
        EXPECT_FLOAT_EQ(drift(2)->cap(50), c.cap) << c.what;
        ASSERT_TRUE(sync({}));
    }
}

TEST_F(DriftSyncTest, RankAndOrderFollowTheWindowList) {
    // Window 3 is too narrow for a drift but still counts in the order.
    ASSERT_TRUE(sync({win(3, 0, 300, 40), win(1, 100, 500, 400), win(2, 600, 600, 400)}));
    EXPECT_EQ(drift(1)->rank, 0);
    EXPECT_EQ(drift(1)->order, 1);
    EXPECT_EQ(drift(2)->rank, 1);
    EXPECT_EQ(drift(2)->order, 2);
    EXPECT_EQ(access().drifts().syncer().windowRects().size(), 3u);
}

TEST_F(DriftSyncTest, ADragThrowsSnowAndBallsAtTheThresholds) {
    struct Case {
        const char* what;
        double dx, dy; // per 1/60 s
        float left;    // of 10 in each column
        bool ballsFly;
        double ballVx;
    };
    // The sideways losses fit (speed − 700) / 7000 of the snow: 300 / 7000 at 1000 pt/s and
    // nothing at 700. Balls fly off only in the 1200 pt/s sideways case and the downward case; at
    // 1200 pt/s they get a vx of 0.45 × 1200 = 540.
    const Case cases[] = {
        {"sideways at 1000 pt/s", 1000.0 / 60, 0, 10 * (1 - 300.0f / 7000), false, 0},
        {"sideways at 1200 pt/s", 1200.0 / 60, 0, 10 * (1 - 500.0f / 7000), true, 540},
        {"sideways at 700 pt/s", 700.0 / 60, 0, 10, false, 0},
        {"down at 1000 pt/s", 0, -1000.0 / 60, 10 * (1 - 400.0f / 2500), true, 0},
    };
    for (const Case& c : cases) {
        holdButton(true);
        ASSERT_TRUE(sync({win(1, 300, 500, 400)}));
        SurfacePtr s = drift(1);
        fill(*s, 10);
        BallPtr ball = access().addBall({s->x0 + 100, s->y + 20}, 10, s);
        ASSERT_TRUE(sync({win(1, 300 + c.dx, 500 + c.dy, 400)}));
        EXPECT_NEAR(s->height(100), c.left, 1e-3) << c.what;
        // Whether or not the ball flies off, it keeps its x offset from the moved drift.
        EXPECT_DOUBLE_EQ(ball->p.x(), s->x0 + 100) << c.what << ": the ball rode along";
        EXPECT_EQ(ball->onSurface.expired(), c.ballsFly) << c.what;
        if (c.ballsFly && c.ballVx != 0) {
            EXPECT_NEAR(ball->v.dx, c.ballVx, 1e-6) << c.what;
        }
        // The balls are cleared so none carries over into the next case.
        access().balls().all().clear();
        ASSERT_TRUE(sync({}));
    }
}

TEST_F(DriftSyncTest, AYankUpwardShakesOnceThePullSlows) {
    struct Case {
        double up;      // pt/s while pulling
        float fraction; // shaken when it slows
        bool ballsFly;
    };
    // At 650 pt/s nothing is shaken; at 1000 pt/s a fifth falls and balls get a vy of 0.45 × 1000
    // = 450.
    const Case cases[] = {{800, 0.12f, false}, {1000, 0.2f, true}, {650, 0, false}};
    for (const Case& c : cases) {
        holdButton(true);
        ASSERT_TRUE(sync({win(1, 300, 400, 400)}));
        SurfacePtr s = drift(1);
        fill(*s, 10);
        BallPtr ball = access().addBall({s->x0 + 100, s->y + 20}, 10, s);
        ASSERT_TRUE(sync({win(1, 300, 400 + c.up / 60, 400)}));
        // upVy holds the pull speed; the snow is shaken only when a later sync shows the pull
        // slowing.
        EXPECT_NEAR(s->upVy, c.up, 1e-6);
        EXPECT_FLOAT_EQ(s->height(100), 10) << "nothing flies while the pull goes on";
        // The pull slows to a tenth.
        ASSERT_TRUE(sync({win(1, 300, 400 + c.up / 60 + c.up / 600, 400)}));
        EXPECT_NEAR(s->height(100), 10 * (1 - c.fraction), 1e-3) << c.up;
        EXPECT_EQ(ball->onSurface.expired(), c.ballsFly) << c.up;
        if (c.ballsFly) {
            EXPECT_NEAR(ball->v.dy, 0.45 * c.up, 1e-6);
        }
        access().balls().all().clear();
        ASSERT_TRUE(sync({}));
    }
}

TEST_F(DriftSyncTest, ASystemMoveCarriesSnowUnlessTheWindowAlsoResizes) {
    holdButton(false);
    ASSERT_TRUE(sync({win(1, 100, 500, 400)}));
    fill(*drift(1), 5);
    ASSERT_TRUE(sync({win(1, 400, 500, 400)}));
    EXPECT_FLOAT_EQ(total(*drift(1)), 5 * drift(1)->n) << "moved 300 pt: the snow rides along";
    EXPECT_EQ(access().flakes().chunkCount(), 0);

    // A width of 402 gives a line of 386 pt, one column more than the 192 of the 400-wide window:
    // the old columns keep their 5 and the new one is bare.
    ASSERT_TRUE(sync({win(1, 400, 520, 402)}));
    EXPECT_FLOAT_EQ(total(*drift(1)), 5 * 192) << "moved and one column wider: the snow stays";
    // 407 pt wide gives a 391 pt line, more than one extra column, so the snow is thrown instead
    // of kept.
    ASSERT_TRUE(sync({win(1, 400, 540, 407)}));
    EXPECT_FLOAT_EQ(total(*drift(1)), 0) << "moved and more than a column wider: the snow falls";
    EXPECT_GT(access().flakes().chunkCount(), 20);
}

TEST_F(DriftSyncTest, AClosedWindowDropsItsSnowAWorkspaceSwitchStoresIt) {
    client(1, 100, 500, 400);
    client(2, 700, 600, 400);
    const std::vector<Win> both = {win(1, 100, 500, 400), win(2, 700, 600, 400)};

    ASSERT_TRUE(sync(both));
    fill(*drift(1), 5);
    fill(*drift(2), 5);
    // Removing window 1 from the client list closes it, so its drift's snow falls and is not
    // stored.
    desktop.windows->clients.erase(desktop.windows->clients.begin());
    ASSERT_TRUE(sync({win(2, 700, 600, 400)}));
    EXPECT_EQ(drift(1), nullptr);
    EXPECT_GT(access().flakes().chunkCount(), 0) << "window 1 closed while 2 stayed: its snow falls";
    EXPECT_FALSE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(1)));

    // A switch to an empty workspace: every window drift goes at once while the window exists.
    SurfacePtr two = drift(2);
    BallPtr ball = access().addBall({two->x0 + 50, two->y + 10}, 10, two);
    const int lumps = access().flakes().chunkCount();
    // Window 2 is still a client, so its drift is stored with its ball parked and watched, and no
    // snow falls.
    ASSERT_TRUE(sync({}));
    EXPECT_EQ(drift(2), nullptr);
    EXPECT_EQ(access().flakes().chunkCount(), lumps) << "nothing falls";
    EXPECT_TRUE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(2)));
    EXPECT_TRUE(access().drifts().store().cache().hasParked(DriftKey::ofWindow(2)));
    EXPECT_TRUE(ball->node->isHidden());
    EXPECT_EQ(access().drifts().store().vanishedCount(), 1u);

    // Back again elsewhere: the heights and the ball come along.
    ASSERT_TRUE(sync({win(2, 500, 400, 400)}));
    ASSERT_NE(drift(2), nullptr);
    EXPECT_FLOAT_EQ(drift(2)->height(10), 5);
    EXPECT_FALSE(ball->node->isHidden());
    // The ball keeps its offset of (50, 10) from the drift at the window's new place.
    EXPECT_DOUBLE_EQ(ball->p.x(), drift(2)->x0 + 50);
    EXPECT_DOUBLE_EQ(ball->p.y(), drift(2)->y + 10);
}

TEST_F(DriftSyncTest, ADockGoneForAMomentKeepsItsDriftLongerIsStored) {
    ClientWindow& dock = desktop.addWindow(50, QRect(300, 840, 800, 60));
    dock.type = WindowType::dock;
    frame(0.05);
    ASSERT_NE(drift(DriftKey::dock()), nullptr);
    SurfacePtr d = drift(DriftKey::dock());
    // The dock spans x 300 to 1100 at y 840 from the top; its drift is inset 12 pt each side (312,
    // width 776) and lies at 900 - 840 = 60.
    EXPECT_DOUBLE_EQ(d->x0, 312);
    EXPECT_DOUBLE_EQ(d->width(), 776);
    EXPECT_DOUBLE_EQ(d->y, 60);
    fill(*d, 4);

    struct Case {
        double away;
        bool kept;
    };
    for (const Case c : {Case{1.0, true}, Case{1.7, false}}) {
        desktop.windows->find(50)->mapped = false;
        // The dock is read every 1.5 s, so 1.6 s of frames make sure it has been seen missing.
        for (double t = 0; t < 1.6; t += 0.05)
            frame(0.05); // the dock is read every 1.5 s
        const double missing = access().drifts().syncer().dockMissingSince();
        EXPECT_GT(missing, 0);
        while (clock.media() < missing + c.away)
            frame(0.05);
        // Away 1.0 s, the same drift object stays; away 1.7 s, it is stored and a new drift is
        // made when the dock returns, with the stored snow restored either way.
        EXPECT_EQ(drift(DriftKey::dock()) == d, c.kept) << c.away;
        desktop.windows->find(50)->mapped = true;
        for (double t = 0; t < 1.6; t += 0.05)
            frame(0.05);
        ASSERT_NE(drift(DriftKey::dock()), nullptr) << c.away;
        EXPECT_FLOAT_EQ(drift(DriftKey::dock())->height(100), 4) << c.away << ": the snow is back";
    }

    // A dock of another width gets its stored snow stretched over it.
    std::vector<float> h(drift(DriftKey::dock())->heights().size());
    // A ramp makes the stretch visible: each height names its old column.
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = 0.05f * static_cast<float>(i);
    drift(DriftKey::dock())->setHeights(h);
    desktop.windows->find(50)->mapped = false;
    for (double t = 0; t < 4; t += 0.05)
        frame(0.05);
    ASSERT_EQ(drift(DriftKey::dock()), nullptr);
    desktop.windows->find(50)->frame = QRect(100, 840, 1200, 60);
    desktop.windows->find(50)->mapped = true;
    for (double t = 0; t < 1.6; t += 0.05)
        frame(0.05);
    SurfacePtr wide = drift(DriftKey::dock());
    ASSERT_NE(wide, nullptr);
    // 1200 pt less 12 on each side gives 1176 pt, or 588 columns.
    ASSERT_EQ(wide->n, 588);
    // New column i takes old column i × 387 / 587 rounded to the nearest: 191.2 gives 191 and
    // 195.8 gives 196.
    EXPECT_FLOAT_EQ(wide->height(290), 0.05f * 191) << "290 / 587 * 387 = 191.2";
    EXPECT_FLOAT_EQ(wide->height(297), 0.05f * 196) << "297 / 587 * 387 = 195.8";
    EXPECT_FLOAT_EQ(wide->height(500), 0.05f * 330) << "500 / 587 * 387 = 329.6";
}

TEST_F(DriftSyncTest, WithSnowOnWindowsOffWindowsStillCoverTheGround) {
    settings.setOnWindows(false);
    ASSERT_TRUE(sync({win(1, 100, 500, 400, 500)}));
    EXPECT_EQ(drift(1), nullptr);
    const SurfacePtr ground = drift(DriftKey::ground());
    ASSERT_NE(ground, nullptr);
    // Ground column 100 (x 200) lies under the window, whose bottom reaches y 0, so it is fully
    // covered; column 10 (x 20) is open and keeps a cap of 30.
    EXPECT_FLOAT_EQ(ground->cap(100), 0) << "x 200 lies under the window";
    EXPECT_FLOAT_EQ(ground->cap(10), 30);
}

TEST_F(DriftSyncTest, AFullScreenWorkspaceHasNoDrifts) {
    access().desktopHidden() = true;
    ASSERT_TRUE(sync({win(1, 100, 500, 400)}));
    // A hidden desktop yields no drifts and no window rectangles at all.
    EXPECT_EQ(access().drifts().count(), 0u);
    EXPECT_TRUE(access().drifts().syncer().windowRects().empty());
}

TEST_F(DriftSyncTest, AWindowHalfOffScreenKeepsNoSnowOffScreen) {
    ASSERT_TRUE(sync({win(1, 1240, 500, 400)}));
    SurfacePtr s = drift(1);
    fill(*s, 5);
    ASSERT_TRUE(sync({win(1, 1241, 500, 400)}));
    // Line from 1249 to 1633: columns from (1440 - 1249) / 2 = 95.5 on lie off the screen.
    EXPECT_FLOAT_EQ(s->height(94), 5);
    // Column 95 spans x 1439 to 1441, straddling the screen edge, so it is cleared along with
    // every column beyond it, while column 94, ending at 1439, keeps its snow.
    EXPECT_FLOAT_EQ(s->height(95), 0);
    EXPECT_FLOAT_EQ(s->height(191), 0);
}

} // namespace
