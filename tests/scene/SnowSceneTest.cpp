#include "SceneFixture.h"
#include "sprite/Action.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SnowSceneTest : public SceneFixture {
protected:
    SnowSceneTest() { settings.setSnowfall(false); }

    // A registered window drift of `columns` columns holding `height` in each.
    SurfacePtr roof(double height, int columns = 100, double y = 500) {
        SurfacePtr s = access().addSurface(DriftKey::ofWindow(5), 200, y, columns * CW);
        s->setHeights(std::vector<float>(s->heights().size(), static_cast<float>(height)));
        return s;
    }
};

TEST_F(SnowSceneTest, FrameStepIsClampedBetweenAMillisecondAnd50Milliseconds) {
    frame();
    EXPECT_DOUBLE_EQ(access().t(), 1.0 / 60) << "the first frame steps 1/60 s";
    const std::pair<double, double> cases[] = {{0.3, 0.05}, {0.02, 0.02}, {0.0, 0.001}, {0.0004, 0.001}};
    for (const auto& [gap, step] : cases) {
        const double before = access().t();
        frame(gap);
        EXPECT_NEAR(access().t() - before, step, 1e-12) << "gap " << gap;
    }
}

TEST_F(SnowSceneTest, AbsenceCountsWallGapsBetweenTwoSecondsAndThirtyDaysLessPausedTime) {
    struct Case {
        const char* what;
        double wallGap;
        double pausedWithin;
        double expectAway;
    };
    const Case cases[] = {
        {"exactly 2 s", 2, 0, 0},
        {"30 days", 2'592'000, 0, 0},
        {"10 s with 9 s paused", 10, 9, 0},
        {"10 s unpaused", 10, 0, 10},
        {"29 days", 2'505'600, 0, 2'505'600},
    };
    for (const Case& c : cases) {
        SnowQuiet::reset();
        auto fresh = makeScene();
        SnowSceneAccess a{*fresh};
        clock.advance(1.0 / 60);
        fresh->update(clock.media());
        // Frames stop; the wall clock runs on (partly paused by hand); one frame later.
        const double wall = clock.wall();
        SnowQuiet::set(true);
        clock.setWall(wall + c.pausedWithin);
        SnowQuiet::set(false);
        clock.advance(1.0 / 60);
        clock.setWall(wall + c.wallGap);
        fresh->update(clock.media());
        EXPECT_DOUBLE_EQ(a.awaySeconds(), c.expectAway) << c.what;
        if (c.expectAway > 0) {
            EXPECT_EQ(a.backSince(), clock.media()) << c.what;
        }
    }
}

TEST_F(SnowSceneTest, TestAbsenceIsTakenOnceByAPlacedScene) {
    switches.testAway = std::make_shared<TestAbsence>(120);
    frame();
    frame();
    EXPECT_EQ(access().awaySeconds(), 0) << "the workspace is not known yet";
    access().mySpace() = 1;
    frame();
    EXPECT_EQ(access().awaySeconds(), 120);
    EXPECT_DOUBLE_EQ(access().backSince(), clock.media() + 1.5);

    auto other = makeScene();
    SnowSceneAccess b{*other};
    other->update(clock.media());
    b.mySpace() = 1;
    clock.advance(0.02);
    other->update(clock.media());
    EXPECT_EQ(b.awaySeconds(), 0) << "a second scene does not get it again";
}

TEST_F(SnowSceneTest, SnowfallOffLaysNoFlakesAndOwesNone) {
    for (int i = 0; i < 30; ++i)
        frame(0.05);
    EXPECT_TRUE(access().flakes().all().empty());
    EXPECT_EQ(access().flakes().spawnDebt(), 0);
}

TEST_F(SnowSceneTest, FirstFrameFillsTheAir) {
    settings.setSnowfall(true);
    settings.setWeather(Weather::steady);
    frame();
    // min(trunc(1440 * 9 / 1000 * 900 / 62 * 0.65), 320)
    EXPECT_EQ(access().flakes().all().size(), 122u);
    for (const Flake& f : access().flakes().all())
        EXPECT_LE(f.p.y(), 900 + 21) << "laid within the scene";
}

TEST_F(SnowSceneTest, CapCountsOnlyFallingFlakes) {
    settings.setSnowfall(true);
    settings.setWeather(Weather::steady); // cap 320
    frame();
    SnowSceneAccess a = access();
    while (!a.flakes().all().empty())
        a.flakes().removeFlake(0); // none leaves through the bottom meanwhile
    while (a.flakes().fallingFlakes() < 319)
        a.flakes().newFlake(record(), 880.0);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(a.flakes().spawnChunk({700, 1200}, {0, 0}, 1, false, 0));
    while (a.flakes().powderCount() < 20)
        a.flakes().spawnPowder(record(), {700, 880}, {0, 0});
    ASSERT_GT(a.flakes().all().size(), 320u);
    for (int i = 0; i < 10; ++i)
        frame(0.05); // about 6.5 flakes owed
    EXPECT_EQ(a.flakes().fallingFlakes(), 320) << "one more falling flake, then owed flakes are dropped";
    EXPECT_LT(a.flakes().spawnDebt(), 1);
}

TEST_F(SnowSceneTest, YankedWindowThrowsAShareOfItsSnow) {
    struct Case {
        double upVy;
        float left; // of a column of 10
    };
    const Case cases[] = {{800, 10 * (1 - 0.12f)}, {1000, 10 * (1 - 0.2f)}, {3500, 10 * (1 - 0.45f)}};
    for (const Case& c : cases) {
        frame();
        SurfacePtr s = roof(10);
        s->upVy = c.upVy;
        s->lastMove = clock.media() - 0.01; // the window stopped just now
        frame();
        EXPECT_FLOAT_EQ(s->height(50), 10) << "not within 0.06 s of the move";
        EXPECT_EQ(s->upVy, c.upVy);
        const int chunksBefore = access().flakes().chunkCount();
        frame(0.06);
        EXPECT_FLOAT_EQ(s->height(50), c.left) << c.upVy;
        EXPECT_EQ(s->upVy, 0);
        EXPECT_GT(access().flakes().chunkCount(), chunksBefore);
        access().removeSurface(DriftKey::ofWindow(5));
    }
}

TEST_F(SnowSceneTest, SlowUpwardMoveIsForgottenAfterAThirdOfASecond) {
    frame();
    SurfacePtr s = roof(10);
    s->upVy = 600;
    s->lastMove = clock.media();
    frame(0.25);
    EXPECT_EQ(s->upVy, 600);
    frame(0.06);
    EXPECT_EQ(s->upVy, 0);
    EXPECT_FLOAT_EQ(s->height(50), 10) << "no shake below 700 pt/s";
}

TEST_F(SnowSceneTest, VisibleFrameChangesOfMoreThanHalfAPointResync) {
    frame();
    const long long synced = access().drifts().syncedGeneration();
    ASSERT_GE(synced, 0);
    const std::pair<double, bool> cases[] = {{0.5, false}, {-0.5, false}, {0.6, true}};
    for (const auto& [move, resync] : cases) {
        scene().updateVisibleFrame(QRectF(0, 0, 1440, 875 + move));
        EXPECT_EQ(access().drifts().syncedGeneration() == -1, resync) << move;
        EXPECT_DOUBLE_EQ(scene().menuBottom(), resync ? 875 + move : 875) << move;
        frame();
        EXPECT_EQ(access().drifts().syncedGeneration(), synced) << "the next frame syncs again";
    }
}

TEST_F(SnowSceneTest, SpillsAbove0_7BecomeLumps) {
    frame();
    SurfacePtr s = roof(0);
    const std::pair<float, int> cases[] = {{0.7f, 0}, {0.71f, 1}};
    for (const auto& [spill, lumps] : cases) {
        s->spillL = spill;
        const std::size_t before = access().flakes().all().size();
        frame();
        EXPECT_EQ(access().flakes().all().size() - before, static_cast<std::size_t>(lumps)) << spill;
        if (lumps) {
            const Flake& lump = access().flakes().all().back();
            EXPECT_TRUE(lump.isChunk());
            EXPECT_LT(lump.v.dx, 0) << "thrown leftwards";
            EXPECT_FLOAT_EQ(lump.mass, spill);
            EXPECT_EQ(s->spillL, 0);
        } else {
            EXPECT_FLOAT_EQ(s->spillL, spill);
        }
    }
}

TEST_F(SnowSceneTest, DriftsAreRedrawnAtMostTenTimesASecond) {
    frame();
    SurfacePtr s = roof(5);
    frame();
    EXPECT_FALSE(s->dirty) << "the first redraw comes at once";
    EXPECT_FALSE(s->fill->path().isEmpty());
    s->add(40, 4);
    frame(0.05);
    EXPECT_TRUE(s->dirty);
    frame(0.06);
    EXPECT_FALSE(s->dirty);
}

class GarlandOnlyTest : public SnowSceneTest {};

TEST_F(GarlandOnlyTest, FadesWhatShowsAndRestoresOnlyThat) {
    settings.setSnowfall(true);
    frame();
    SnowSceneAccess a = access();
    SurfacePtr s = roof(5);
    // A hidden child that is not the mode's business (a parked ball's sprite).
    NodePtr parked = Node::make();
    parked->setHidden(true);
    scene().addChild(parked);
    // A pooled flake sprite.
    a.flakes().removeFlake(0);
    SpriteNodePtr pooled = a.flakes().pool().back();
    ASSERT_TRUE(pooled->isHidden());

    scene().setGarlandOnly(true);
    frame(0.35);
    const double half = a.drifts().root()->alpha();
    EXPECT_LT(half, 0.8);
    scene().setGarlandOnly(true); // no second fade
    frame(0.05);
    EXPECT_LT(a.drifts().root()->alpha(), half);
    for (int i = 0; i < 10; ++i)
        frame(0.05);
    EXPECT_EQ(a.drifts().root()->alpha(), 0);

    scene().setGarlandOnly(false);
    EXPECT_TRUE(a.flakes().all().empty()) << "leaving the mode lets the flakes fall afresh";
    for (int i = 0; i < 14; ++i)
        frame(0.05);
    EXPECT_EQ(a.drifts().root()->alpha(), 1);
    EXPECT_TRUE(parked->isHidden());
    for (const SpriteNodePtr& sprite : a.flakes().pool())
        EXPECT_TRUE(sprite->isHidden());
    EXPECT_FALSE(a.flakes().all().empty()) << "snow falls again";
}

TEST_F(GarlandOnlyTest, ClearsPointerInterestAndIdlesAtThirtyFrames) {
    settings.setSnowfall(true);
    frame();
    std::vector<bool> interest;
    std::vector<int> rates;
    scene().onInteractive = [&](bool on) { interest.push_back(on); };
    scene().onFPS = [&](int fps) { rates.push_back(fps); };
    access().interactive() = true;
    scene().setGarlandOnly(true);
    EXPECT_EQ(interest, std::vector<bool>{false});
    EXPECT_FALSE(scene().interactive());

    const double away = access().awaySeconds();
    for (int i = 0; i < 17; ++i)
        frame(0.05); // 0.85 s
    EXPECT_EQ(scene().currentFPS(), 30);
    EXPECT_EQ(rates, std::vector<int>{30});
    const std::size_t flakes = access().flakes().all().size();
    for (int i = 0; i < 20; ++i)
        frame(0.05);
    EXPECT_EQ(access().flakes().all().size(), flakes) << "only the festive step runs";
    EXPECT_EQ(access().awaySeconds(), away);
}

TEST_F(SnowSceneTest, ClearAllEmptiesEveryDriftAndForgetsStoredOnes) {
    frame();
    SurfacePtr s = roof(10);
    access().keepGoneDrift(DriftKey::ofWindow(9), 100.0, 3);
    scene().send(command::ClearAll{});
    for (float h : s->heights())
        EXPECT_EQ(h, 0);
    EXPECT_TRUE(access().drifts().store().cache().heights().empty());
    EXPECT_TRUE(access().drifts().store().cache().order().empty());
    EXPECT_GT(access().flakes().chunkCount(), 0);
    for (const Flake& f : access().flakes().all()) {
        if (f.isChunk()) {
            EXPECT_FALSE(f.lands) << "the lumps are only a show";
            EXPECT_EQ(f.mass, 0);
        }
    }
}

TEST_F(SnowSceneTest, ClearAllThrowsTheDriftsShowBeforeTheBallsBurst) {
    frame();
    roof(10); // one show lump for each of its 100 columns
    // 40 balls of radius 12 would burst into 25 chunks each: more than the air takes.
    for (int i = 0; i < 40; ++i)
        access().addBall({100.0 + 30 * i, 800}, 12);
    scene().send(command::ClearAll{});
    int shows = 0, burst = 0;
    for (const Flake& f : access().flakes().all())
        if (f.isChunk()) (f.mass == 0 ? shows : burst) += 1;
    EXPECT_EQ(shows, 100);
    EXPECT_EQ(burst, LooseSnow::chunkLimit - 100) << "the balls fill what is left";
    EXPECT_TRUE(access().balls().all().empty());
}

} // namespace
