#include "DriftCover.h"
#include "SantaRig.h"

#include <gtest/gtest.h>

namespace flurrin::test {
namespace {

class PresentsTest : public ::testing::Test {
protected:
    // Steps the presents for `seconds` at 60 frames per second.
    void run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) {
            now += 1.0 / 60;
            presents().step(1.0 / 60, QSizeF(1440, 900));
            rig.sprites->update(now);
        }
    }
    Presents& presents() { return rig.presents; }
    const Gift& first() { return *presents().gifts().front(); }

    SantaRig rig;
    double now = 100;
};

TEST_F(PresentsTest, AFallingPresentLandsSinksInAndPuffs) {
    const SurfacePtr ground = rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    ground->setHeights(std::vector<float>(ground->heights().size(), 10.0f));
    presents().drop({700, 400}, {80, 40}, 1.5);
    ASSERT_EQ(presents().gifts().size(), 1u);
    EXPECT_EQ(first().node->size(), QSizeF(33, 36));
    EXPECT_EQ(first().node->anchorPoint(), QPointF(0.5, 0.05));
    EXPECT_EQ(first().node->zPosition(), 7);
    EXPECT_EQ(first().node->parent(), rig.layer.get());
    run(2);
    EXPECT_EQ(first().surface.lock(), ground);
    EXPECT_NEAR(first().p.y(), 10 - 3, 1e-9);
    EXPECT_GT(first().p.x(), 700) << "tossed forward";
    EXPECT_EQ(rig.snow.chunks.size(), 6u);
    for (const RecordedSnow::Chunk& puff : rig.snow.chunks) {
        EXPECT_NEAR(puff.p.y(), 12, 1e-9);
        EXPECT_NEAR(puff.p.x(), first().p.x(), 8);
    }
    EXPECT_EQ(first().node->position(), first().p);
    EXPECT_LE(std::abs(first().node->zRotation()), 0.12 + 1e-9);
}

TEST_F(PresentsTest, PuffsKeepToTheChunkLimit) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    rig.snow.inFlight = LooseSnow::chunkLimit - 2;
    presents().drop({700, 100}, {0, 0}, 1);
    run(1);
    EXPECT_EQ(rig.snow.chunks.size(), 2u);
}

TEST_F(PresentsTest, RestsFortySecondsThenFadesAndLeaves) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    presents().drop({700, 0.1}, {0, 0}, 1);
    run(1.0 / 60); // lands at once
    ASSERT_TRUE(first().surface.lock());
    const double landedRest = first().rest;
    run(40 - landedRest - 1.0 / 60);
    EXPECT_LE(first().rest, 40);
    EXPECT_FALSE(first().node->actionForKey(QStringLiteral("fade")));
    run(0.1);
    EXPECT_TRUE(first().node->actionForKey(QStringLiteral("fade")));
    const SpriteNodePtr node = first().node;
    run(1.0);
    EXPECT_EQ(presents().gifts().size(), 1u) << "still fading";
    run(0.3);
    EXPECT_TRUE(presents().gifts().empty());
    EXPECT_EQ(node->parent(), nullptr);
}

TEST_F(PresentsTest, TheNinthPresentTakesTheFirstOnesPlace) {
    for (int i = 0; i < 8; ++i)
        presents().drop({100.0 + 100 * i, 500}, {0, 0}, 1);
    const SpriteNodePtr oldest = presents().gifts().front()->node;
    const SpriteNodePtr second = presents().gifts()[1]->node;
    presents().drop({1000, 500}, {0, 0}, 1);
    EXPECT_EQ(presents().gifts().size(), 8u);
    EXPECT_EQ(oldest->parent(), nullptr);
    EXPECT_EQ(presents().gifts().front()->node, second);
}

TEST_F(PresentsTest, ALyingPresentFollowsItsDriftAndHidesUnderAWindow) {
    const SurfacePtr roof = rig.drifts.add(DriftKey::ofWindow(1), 600, 500, 200);
    presents().drop({700, 520}, {0, 0}, 1);
    run(0.5);
    ASSERT_EQ(first().surface.lock(), roof);
    EXPECT_NEAR(first().localX, 100, 1e-9);
    roof->setGeometry(650, 540, 200); // the window moved
    roof->setHeights(std::vector<float>(roof->heights().size(), 6.0f));
    run(1.0 / 60);
    EXPECT_EQ(first().p, QPointF(750, 540 + 6 - 3));
    EXPECT_FALSE(first().node->isHidden());
    cover(*roof, {{50, 0}}); // another window covers the spot
    run(1.0 / 60);
    EXPECT_TRUE(first().node->isHidden());
}

TEST_F(PresentsTest, PresentsFallAgainWhenTheirDriftGoesOrHasNoColumns) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    const SurfacePtr roof = rig.drifts.add(DriftKey::ofWindow(1), 600, 500, 200);
    const SurfacePtr other = rig.drifts.add(DriftKey::ofWindow(2), 100, 400, 200);
    presents().drop({700, 520}, {0, 0}, 1);
    presents().drop({200, 420}, {0, 0}, 1);
    run(2);
    ASSERT_EQ(presents().gifts()[0]->surface.lock(), roof);
    ASSERT_EQ(presents().gifts()[1]->surface.lock(), other);
    const double rested = presents().gifts()[0]->rest;

    // The window closed: its drift leaves the scene.
    rig.drifts.surfaces.erase(rig.drifts.surfaces.begin() + 1);
    // A drift left without columns.
    other->n = 0;
    run(2);
    for (const auto& g : presents().gifts()) {
        EXPECT_EQ(g->surface.lock(), rig.drifts.surfaces.front()) << "on the ground";
        EXPECT_NEAR(g->p.y(), -3, 1e-9);
    }
    EXPECT_GT(presents().gifts()[0]->rest, rested) << "keeps its rest time";
}

TEST_F(PresentsTest, APresentFallingOffTheDisplayLeavesAtOnce) {
    presents().drop({1400, 200}, {400, 0}, 1);
    presents().drop({700, 200}, {0, 0}, 1);
    run(1.2);
    EXPECT_TRUE(presents().gifts().empty()) << "no drift below either";
}

} // namespace
} // namespace flurrin::test
