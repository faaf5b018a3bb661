/*
 * Tests how drifts are stored when their window leaves and restored when it returns. A drift can
 * be parked in the store together with the balls resting on it, including whole snowmen; the store
 * caches up to 80 keys and evicts the oldest. A window that drops out of a sync is watched for 1.5
 * s: if it has closed by then its snow falls as lumps, otherwise its drift is kept. Stored windows
 * that later close elsewhere are forgotten, client list reads are batched per check, and
 * garland-only mode holds back falling snow.
 */
#include "DriftFixture.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

// roof builds a filled window drift without syncing, and lumps collects the chunk flakes with
// positive mass, which is what thrown snow turns into.
class DriftKeepTest : public DriftFixture {
protected:
    // A registered window drift of `columns` columns at (200, 500) holding `height` in each.
    SurfacePtr roof(float height, int columns = 100, DriftKey key = DriftKey::ofWindow(5)) {
        // The width is given in points: columns times the column width CW.
        SurfacePtr s = access().addSurface(key, 200, 500, columns * CW);
        fill(*s, height);
        return s;
    }
    std::vector<const Flake*> lumps() {
        std::vector<const Flake*> out;
        for (const Flake& f : access().flakes().all())
            if (f.isChunk() && f.mass > 0) out.push_back(&f);
        return out;
    }
};

TEST_F(DriftKeepTest, ParkingTakesWholeSnowmenAlong) {
    SurfacePtr s = roof(0);
    BallPtr body = access().addBall({240, 520}, 20, s);
    // The head sits on the body rather than on the drift, yet is parked along with it because
    // onBall links it to the body.
    BallPtr head = access().addBall({240, 550}, 12);
    head->onBall = body;
    BallPtr elsewhere = access().addBall({900, 100}, 10);
    access().store().keep(*s);
    // Only the ball with no link to the drift stays in the scene.
    EXPECT_EQ(access().balls().all(), std::vector<BallPtr>{elsewhere});
    EXPECT_TRUE(body->node->isHidden());
    EXPECT_TRUE(head->node->isHidden());

    SurfacePtr moved = access().addSurface(DriftKey::ofWindow(9), 600, 300, 200);
    access().store().unpark(s->key, *moved);
    ASSERT_EQ(access().balls().all().size(), 3u);
    // Balls keep their offset from the drift: the body at (240, 520) lies (40, 20) from (200,
    // 500), so on the drift at (600, 300) it lands at (640, 320), and the head at (640, 350).
    EXPECT_EQ(body->p, QPointF(640, 320));
    EXPECT_EQ(head->p, QPointF(640, 350));
    EXPECT_FALSE(head->node->isHidden());
    // Unparking empties the parked entry, so the balls cannot be restored twice.
    EXPECT_FALSE(access().drifts().store().cache().hasParked(s->key));
}

TEST_F(DriftKeepTest, The81stCachedKeyEvictsTheOldestWithItsBalls) {
    SurfacePtr s = roof(3, 20, DriftKey::ofWindow(0));
    BallPtr ball = access().addBall({220, 510}, 10, s);
    access().store().keep(*s);
    // Key 0 is the oldest of 81 cached keys, so the 81st pushes it out.
    for (std::uint32_t i = 1; i <= 80; ++i)
        access().keepGoneDrift(DriftKey::ofWindow(i), 40, 3);
    EXPECT_EQ(access().drifts().store().cache().order().size(), 80u);
    EXPECT_FALSE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(0)));
    EXPECT_FALSE(access().drifts().store().cache().hasParked(DriftKey::ofWindow(0)));
    // Eviction takes the parked ball out of the scene graph, not just out of the cache.
    EXPECT_EQ(ball->node->parent(), nullptr) << "the evicted ball left the scene";
    EXPECT_EQ(access().drifts().store().cache().order().front(), DriftKey::ofWindow(1));
}

TEST_F(DriftKeepTest, VanishedWindowsAreWatchedForOneAndAHalfSeconds) {
    client(1, 100, 500, 400);
    ASSERT_TRUE(sync({win(1, 100, 500, 400)}));
    fill(*drift(1), 4);
    // Window 1 is missing from the sync but still listed as a client, so it is watched.
    ASSERT_TRUE(sync({}));
    ASSERT_EQ(access().drifts().store().vanishedCount(), 1u);

    // Still there at 1.5 s: watched; past it: stored, no longer watched.
    for (int i = 0; i < 12; ++i) {
        clock.advance(0.125);
        access().checkVanished(clock.media());
    }
    EXPECT_EQ(access().drifts().store().vanishedCount(), 1u) << "1.5 s";
    clock.advance(0.125);
    access().checkVanished(clock.media());
    EXPECT_EQ(access().drifts().store().vanishedCount(), 0u);
    // The window still exists, so its heights are stored rather than dropped.
    EXPECT_TRUE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(1)));
    ASSERT_TRUE(sync({win(1, 100, 500, 400)}));
    EXPECT_FLOAT_EQ(drift(1)->height(20), 4) << "back later: the snow is back";

    // Gone within the watch: its snow falls from where the window was, its balls reappear there.
    BallPtr ball = access().addBall({drift(1)->x0 + 30, drift(1)->y + 10}, 10, drift(1));
    ASSERT_TRUE(sync({}));
    // Clearing the client list closes the window for good, so this check, 0.2 s into the watch,
    // throws the snow as lumps and drops the cache entry.
    desktop.windows->clients.clear();
    clock.advance(0.2);
    access().checkVanished(clock.media());
    EXPECT_EQ(access().drifts().store().vanishedCount(), 0u);
    EXPECT_GT(lumps().size(), 10u);
    EXPECT_FALSE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(1)));
    EXPECT_FALSE(ball->node->isHidden());
    EXPECT_EQ(access().balls().all().size(), 1u);
}

TEST_F(DriftKeepTest, AStoredWindowThatClosesElsewhereIsForgotten) {
    client(1, 100, 500, 400);
    client(2, 600, 500, 400);
    // After one frame the drift exists, so frame syncs drifts from the fake desktop's client list.
    frame(0.05);
    ASSERT_NE(drift(1), nullptr);
    fill(*drift(1), 4);
    fill(*drift(2), 4);
    BallPtr ball = access().addBall({drift(1)->x0 + 30, drift(1)->y + 10}, 10, drift(1));
    // Both go to another workspace.
    desktop.windows->find(1)->desktop = 1;
    desktop.windows->find(2)->desktop = 1;
    // Thirty frames of 0.1 s run well past the 1.5 s watch, so both drifts end up stored.
    for (int i = 0; i < 30; ++i)
        frame(0.1); // past the watch
    ASSERT_EQ(drift(1), nullptr);
    ASSERT_EQ(access().drifts().store().vanishedCount(), 0u);
    ASSERT_TRUE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(1)));

    // Window 1 closes over there; a new window later gets its number.
    desktop.windows->clients.erase(desktop.windows->clients.begin());
    // A 1.1 s frame spans at least one check of the stored windows, which runs once a second.
    frame(1.1);
    EXPECT_FALSE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(1)));
    EXPECT_FALSE(access().drifts().store().cache().hasParked(DriftKey::ofWindow(1)));
    EXPECT_EQ(ball->node->parent(), nullptr);
    EXPECT_TRUE(access().drifts().store().cache().heights().contains(DriftKey::ofWindow(2)))
        << "window 2 still exists";

    // The cache entry for window 1 is gone, so the new window with that number has nothing
    // restored.
    client(1, 100, 500, 400);
    frame(0.05);
    ASSERT_NE(drift(1), nullptr);
    EXPECT_FLOAT_EQ(total(*drift(1)), 0) << "the new window 1 starts bare";
    EXPECT_TRUE(access().balls().all().empty());
}

TEST_F(DriftKeepTest, AWorkspaceSwitchReadsTheClientListOncePerCheck) {
    for (std::uint32_t id = 101; id <= 120; ++id)
        client(id, static_cast<int>(50 * (id - 100)), static_cast<int>(20 * (id - 85)), 300);
    frame(0.05);
    for (std::uint32_t id = 101; id <= 120; ++id) {
        ASSERT_NE(drift(id), nullptr) << id;
        fill(*drift(id), 4);
    }
    // All twenty go to another workspace: their drifts are stored and watched for 1.5 s.
    for (ClientWindow& w : desktop.windows->clients)
        w.desktop = 1;
    // idReads counts how often the fake desktop's client list is read.
    const int before = desktop.windows->idReads;
    frame(0.05);
    ASSERT_EQ(access().drifts().store().vanishedCount(), 20u);
    EXPECT_EQ(desktop.windows->idReads - before, 2)
        << "one read answers for all twenty windows of the sync, one for the first check";
    for (int i = 0; i < 35; ++i)
        frame(0.05);
    EXPECT_EQ(access().drifts().store().vanishedCount(), 0u);
    // A check every 0.15 s and the stored windows' check once a second; a read per window would be 260.
    EXPECT_LE(desktop.windows->idReads - before, 16);
}

class GarlandOnlyDriftTest : public DriftKeepTest {
protected:
    // A window drift holding 8 per column is set up before the scene enters garland-only mode.
    GarlandOnlyDriftTest() {
        client(1, 100, 500, 400);
        frame(0.05);
        fill(*drift(1), 8);
        scene().setGarlandOnly(true);
    }
};

TEST_F(GarlandOnlyDriftTest, AWindowClosingWhileOnlyTheGarlandRunsDropsItsSnowWhenTheModeEnds) {
    for (int i = 0; i < 20; ++i)
        frame(0.05); // 1 s: the fade is over, the flakes stand still
    const SurfacePtr s = drift(1);
    const std::size_t before = lumps().size();
    desktop.windows->clients.clear();
    for (int i = 0; i < 20; ++i)
        frame(0.05);
    // Flakes stand still once the fade is over, so no lumps are thrown while the mode lasts.
    EXPECT_EQ(lumps().size(), before) << "nothing thrown that could not move";
    EXPECT_EQ(drift(1), s) << "the drift waits for the mode to end";

    // Leaving the mode removes the frozen flakes; the closed window's snow is thrown on the next
    // frame.
    scene().setGarlandOnly(false);
    ASSERT_TRUE(lumps().empty()) << "leaving the mode lets the flakes fall afresh";
    frame(0.05);
    EXPECT_EQ(drift(1), nullptr);
    ASSERT_FALSE(lumps().empty()) << "its snow falls now";
    const double height = lumps().front()->p.y();
    frame(0.05);
    EXPECT_NE(lumps().front()->p.y(), height) << "and moves";
}

TEST_F(GarlandOnlyDriftTest, SnowThrownDuringTheFadeFadesWithTheFlakes) {
    for (int i = 0; i < 10; ++i)
        frame(0.05); // 0.5 s into the fade
    desktop.windows->clients.clear();
    frame(0.05);
    ASSERT_FALSE(lumps().empty()) << "the window's snow falls";
    for (int i = 0; i < 10; ++i)
        frame(0.05); // past 0.8 s: the flakes stand still
    const NodePtr& flakes = access().flakes().root();
    // Lumps hang under the flakes' root node, so its alpha of 0 hides them as well.
    EXPECT_EQ(flakes->alpha(), 0) << "nothing thrown in the fade stays on the screen";
    for (const Flake* f : lumps())
        EXPECT_TRUE(f->node->isDescendant(flakes.get()));
}

} // namespace
