#include "DriftCover.h"
#include "DriftFixture.h"
#include "scene/Lesson.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace flurrin;
using namespace flurrin::test;

namespace {

constexpr double pi = std::numbers::pi;

// Balls on a window drift at (100, 400), 200 pt wide, with the physics stepped by hand.
class BallsTest : public SceneFixture {
protected:
    BallsTest() { settings.setSnowfall(false); }

    Balls& balls() { return access().balls(); }
    SurfacePtr roof(double x0 = 100, double y = 400, double width = 200,
                    DriftKey key = DriftKey::ofWindow(5)) {
        return access().addSurface(key, x0, y, width);
    }
    BallPtr ball(QPointF p, double r, bool lump = false) { return balls().add(p, pi * r * r, lump); }
    // One step of the physics alone.
    void physics(double dt = 1.0 / 60) { balls().update(record(dt)); }
    int chunks() { return access().flakes().chunkCount(); }
    // The velocity that becomes `vy` after one step's gravity.
    static double before(double vy, double dt = 1.0 / 60) { return vy + 1500 * dt; }
    bool alive(const BallPtr& b) { return std::ranges::find(balls().all(), b) != balls().all().end(); }
};

TEST_F(BallsTest, ImpactsBounceStopOrBurst) {
    struct Case {
        double vy; // downward speed at the landing
        bool lump;
        bool bursts;
        double bounce; // upward speed afterwards
    };
    const Case cases[] = {
        {1200, false, false, 216}, {250, false, false, 0}, {1400, false, true, 0}, {1400, true, false, 252}};
    for (const Case& c : cases) {
        SurfacePtr s = roof();
        const double r = 10;
        // The bottom 1 pt above the line's rest height: it crosses it in this step.
        BallPtr b = ball({200, 401.5 + r + 1}, r, c.lump);
        b->v = {0, before(-c.vy)};
        const int chunksBefore = chunks();
        physics();
        EXPECT_EQ(!alive(b), c.bursts) << c.vy << (c.lump ? " heap" : " ball");
        if (!c.bursts) {
            EXPECT_NEAR(b->v.dy, c.bounce, 1e-6) << c.vy;
            EXPECT_EQ(b->onSurface.lock(), s);
            EXPECT_DOUBLE_EQ(b->p.y(), 401.5 + r) << "at rest 1.5 pt above the line";
        } else {
            EXPECT_GE(chunks() - chunksBefore, 6);
        }
        balls().all().clear();
        access().removeSurface(s->key);
    }
}

TEST_F(BallsTest, LandingToleranceRestHeightAndCoveredColumns) {
    SurfacePtr s = roof();
    s->setHeights(std::vector<float>(s->heights().size(), 12.0f)); // deep snow does not raise a ball
    const double top = 401.5, r = 8;
    BallPtr within = ball({150, top - 0.75 + r}, r);
    BallPtr below = ball({180, top - 0.76 + r}, r);
    physics();
    EXPECT_EQ(within->onSurface.lock(), s);
    EXPECT_DOUBLE_EQ(within->p.y(), top + r);
    EXPECT_TRUE(below->onSurface.expired()) << "more than 0.75 pt below the line: it falls through";

    // A column covered by a window in front takes no ball, unless the ball rested there already.
    BallPtr fresh = ball({250, top + r + 0.1}, r);
    within->p.setX(151);
    test::cover(*s, {{static_cast<int>((250 - 100) / CW), 0.5f}, {static_cast<int>((151 - 100) / CW), 0.5f}});
    physics();
    EXPECT_TRUE(fresh->onSurface.expired());
    EXPECT_EQ(within->onSurface.lock(), s) << "kept its resting place";
}

TEST_F(BallsTest, OnTheDockABallMayHangHalfARadiusBeyondTheEnds) {
    SurfacePtr dock = access().addSurface(DriftKey::dock(), 500, 60, 300);
    SurfacePtr window = roof();
    const double r = 10;
    BallPtr onDock = ball({500 - 4.9, 61.5 + r}, r);
    BallPtr offWindow = ball({100 - 0.1, 401.5 + r}, r);
    physics();
    EXPECT_EQ(onDock->onSurface.lock(), dock);
    EXPECT_TRUE(offWindow->onSurface.expired());
}

TEST_F(BallsTest, ASurfaceWithoutColumnsIsNoSurface) {
    // Mended: such a drift was indexed at column -1.
    auto empty = std::make_shared<Surface>(DriftKey::ofWindow(8));
    empty->y = 400;
    access().addDrift(empty);
    BallPtr b = ball({0.5, 401.5 + 8}, 8);
    physics();
    EXPECT_TRUE(b->onSurface.expired());
    balls().absorb(*b, *empty, 10);
    b->onSurface = empty;
    b->impact = {};
    const std::size_t before = balls().all().size();
    balls().splat(*b);
    EXPECT_EQ(balls().all().size(), before - 1) << "bursts as a ball on nothing";
}

TEST_F(BallsTest, SupportsThatGoAwayReadAsNone) {
    // Mended: a ball kept what held it after its drift was rebuilt or the ball below burst.
    SurfacePtr s = roof();
    BallPtr body = ball({200, 401.5 + 20}, 20);
    BallPtr head = ball({200, 401.5 + 40 + 12}, 12);
    physics();
    ASSERT_EQ(body->onSurface.lock(), s);
    ASSERT_EQ(head->onBall.lock(), body);
    access().removeSurface(s->key);
    s.reset();
    EXPECT_TRUE(body->onSurface.expired());
    balls().burst(*body, false);
    EXPECT_TRUE(head->onBall.expired());
    physics();
    EXPECT_FALSE(head->supported());
    EXPECT_LT(head->v.dy, 0) << "it falls";
}

TEST_F(BallsTest, BallsPushApartAndTheHeldBallPushesWithoutBeingPushed) {
    BallPtr a = ball({300, 600}, 10);
    BallPtr b = ball({318, 600}, 10); // overlapping by 2 pt
    physics();
    EXPECT_NEAR(a->p.x(), 299, 1e-9);
    EXPECT_NEAR(b->p.x(), 319, 1e-9);

    // A fast ball grazing the held one keeps most of its speed along it: capped at 420 pt/s.
    BallPtr held = ball({600, 600}, 10);
    BallPtr free = ball({619, 600 + 3000.0 / 60}, 10);
    held->dragging = true;
    free->v = {0, before(-3000)};
    physics();
    EXPECT_DOUBLE_EQ(held->p.x(), 600) << "never pushed";
    EXPECT_DOUBLE_EQ(held->p.y(), 600);
    EXPECT_GT(free->p.x(), 619);
    EXPECT_NEAR(free->v.length(), 420, 1e-9);
}

TEST_F(BallsTest, ABallDroppedOnACentredBallSitsOnItAndHeapsPassThrough) {
    SurfacePtr s = roof();
    BallPtr base = ball({200, 401.5 + 20}, 20);
    BallPtr top = ball({200, 401.5 + 40 + 12 + 0.2}, 12);
    BallPtr under = ball({260, 401.5 + 10}, 10);
    BallPtr heapOver = ball({260, 401.5 + 20 + 8 - 3}, 8, true);
    for (int i = 0; i < 5; ++i)
        physics();
    EXPECT_EQ(top->onBall.lock(), base);
    EXPECT_NEAR(top->p.y(), base->p.y() + 32, 1e-9) << "exactly one radius sum above";
    EXPECT_TRUE(heapOver->onBall.expired());
}

TEST_F(BallsTest, RollingGrowsAboveTwentyFivePointsASecondUpToRadius65) {
    SurfacePtr s = roof(100, 400, 600);
    s->setHeights(std::vector<float>(s->heights().size(), 10.0f));
    struct Case {
        double vx;
        bool grows;
    };
    for (const Case c : {Case{30, true}, Case{20, false}}) {
        BallPtr b = ball({300, 401.5 + 10}, 10);
        physics();
        const double area = b->area;
        b->v = {c.vx / std::pow(0.06, 1.0 / 60) / (1 - 0.5 / 60), 0};
        physics();
        EXPECT_EQ(b->area > area, c.grows) << c.vx;
        balls().all().clear();
    }
    BallPtr big = ball({300, 401.5 + 64.9}, 64.9);
    big->v = {600, 0};
    for (int i = 0; i < 10; ++i)
        physics();
    EXPECT_DOUBLE_EQ(big->area, Ball::maxArea);
    EXPECT_DOUBLE_EQ(big->r, 65);
}

TEST_F(BallsTest, BurstChunkCounts) {
    struct Case {
        double area;
        int chunks;
        int free; // room left under the limit of lumps in flight
    };
    const Case cases[] = {{100, 6, 600}, {1000, 50, 600}, {1000, 20, 20}};
    for (const Case& c : cases) {
        while (!access().flakes().all().empty())
            access().flakes().removeFlake(0);
        const int filler = LooseSnow::chunkLimit - c.free;
        for (int i = 0; i < filler; ++i)
            access().flakes().spawnChunk({10, 10}, {}, 0, false, 0);
        const int before = chunks();
        BallPtr b = balls().add({300, 300}, c.area, false);
        balls().burst(*b, true);
        EXPECT_EQ(chunks() - before, c.chunks) << c.area;
        EXPECT_FALSE(alive(b));
    }
}

TEST_F(BallsTest, AHeapInFlightShedsLumps) {
    BallPtr heap = balls().add({600, 600}, 400, true);
    heap->v = {300, 0};
    double lost = 0;
    for (int i = 0; i < 5; ++i) {
        const double area = heap->area;
        const int before = chunks();
        heap->p = {600, 600};
        heap->v = {300, 0};
        physics();
        if (chunks() > before) lost = area - heap->area;
    }
    EXPECT_NEAR(lost, 2 * 0.35 / 0.9, 1e-9);
    for (const Flake& f : access().flakes().all())
        EXPECT_FLOAT_EQ(f.mass, 0.35f);
}

TEST_F(BallsTest, AThrownHeapSplatsIntoTheDriftAndRemovingOneDoesNotSkipTheNext) {
    SurfacePtr s = roof();
    BallPtr heap = ball({200, 401.5 + 10 + 1}, 10, true);
    heap->thrown = true;
    heap->v = {0, before(-300)};
    BallPtr smashed = ball({260, 401.5 + 8 + 1}, 8);
    smashed->v = {0, before(-1500)};
    physics();
    EXPECT_FALSE(alive(heap));
    EXPECT_FALSE(alive(smashed)) << "the next ball is looked at after a removal";
    EXPECT_GT(s->mass(), 0.8 * pi * 100 / CW * 0.9 * 0.8);
}

TEST_F(BallsTest, SplatOnNothingBursts) {
    BallPtr b = ball({600, 600}, 10);
    const int before = chunks();
    balls().splat(*b);
    EXPECT_FALSE(alive(b));
    EXPECT_EQ(chunks() - before, 17);
}

TEST_F(BallsTest, AHeldBallOrOneFasterThan20KeepsTheSceneBusy) {
    SurfacePtr s = roof();
    BallPtr b = ball({200, 401.5 + 10}, 10);
    physics();
    EXPECT_FALSE(balls().busy()) << "at rest";
    b->v = {21, 0};
    EXPECT_TRUE(balls().busy());
    b->v = {19, 0};
    EXPECT_FALSE(balls().busy());
    b->dragging = true;
    EXPECT_TRUE(balls().busy());
}

// ---- snowmen ----

TEST_F(BallsTest, SnowmanRolesNodeCountsAndTheLessonOncePerHead) {
    BallPtr body = ball({300, 300}, 20);
    BallPtr head = ball({300, 340}, 20);
    head->hat = 1;
    balls().updateDecor();
    EXPECT_EQ(head->decor, 1);
    EXPECT_EQ(body->decor, 2);
    EXPECT_EQ(head->node->children().size(), 42u) << "the pail";
    EXPECT_EQ(body->node->children().size(), 5u);
    balls().updateDecor();
    EXPECT_EQ(lessons, std::vector<QString>{Lesson::snowman});

    head->p.setX(400); // off: roles go
    balls().updateDecor();
    EXPECT_EQ(head->decor, 0);
    EXPECT_TRUE(head->node->children().empty());
    head->p.setX(300);
    head->hat = 0;
    balls().updateDecor();
    EXPECT_EQ(head->node->children().size(), 60u) << "the knitted cap";
    EXPECT_EQ(lessons.size(), 2u) << "posted again after the role came back";
}

TEST_F(BallsTest, SnowmanRolesFromPositions) {
    struct Case {
        const char* what;
        std::vector<QPointF> centres; // radius 10 each
        std::vector<bool> lumps;
        std::vector<int> roles;
    };
    const Case cases[] = {
        {"three stacked", {{300, 300}, {300, 320}, {300, 340}}, {false, false, false}, {0, 2, 1}},
        {"a heap on a ball", {{300, 300}, {300, 320}}, {false, true}, {0, 0}},
        {"a ball on a heap", {{300, 300}, {300, 320}}, {true, false}, {0, 0}},
        {"0.9 radius aside", {{300, 300}, {309, 318}}, {false, false}, {0, 0}},
        {"side by side", {{300, 300}, {320, 300}}, {false, false}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<BallPtr> list;
        for (std::size_t i = 0; i < c.centres.size(); ++i)
            list.push_back(ball(c.centres[i], 10, c.lumps[i]));
        balls().updateDecor();
        for (std::size_t i = 0; i < list.size(); ++i)
            EXPECT_EQ(list[i]->decor, c.roles[i]) << c.what << " ball " << i;
        balls().all().clear();
    }
}

TEST_F(BallsTest, DecorIsRedrawnOnlyWhenTheRadiusDriftsBeyond08) {
    BallPtr body = ball({300, 300}, 20);
    BallPtr head = ball({300, 330}, 10);
    balls().updateDecor();
    const NodePtr first = head->node->children().front();
    head->setArea(pi * 10.75 * 10.75);
    balls().updateDecor();
    EXPECT_EQ(head->node->children().front(), first);
    head->setArea(pi * 10.875 * 10.875);
    balls().updateDecor();
    EXPECT_NE(head->node->children().front(), first);
    EXPECT_NEAR(head->decorR, 10.875, 1e-9);
}

TEST_F(BallsTest, SmallHeadsUseTheMinimumSizes) {
    BallPtr body = ball({300, 300}, 10);
    BallPtr head = ball({300, 314}, 5);
    balls().updateDecor();
    const auto radius = [](const NodePtr& n) {
        return std::static_pointer_cast<ShapeNode>(n)->path().boundingRect().width() / 2;
    };
    EXPECT_NEAR(radius(head->node->children()[0]), 1.2, 1e-9) << "eye";
    EXPECT_NEAR(radius(head->node->children()[3]), 0.8, 1e-9) << "smile dot";
    EXPECT_NEAR(radius(body->node->children()[0]), 1, 1e-9) << "button";
}

// ---- melting and hiding ----

class BallsOnTheDesktopTest : public DriftFixture {};

TEST_F(BallsOnTheDesktopTest, ABallLyingHiddenOnTheGroundMeltsIntoIt) {
    client(1, 300, 400, 400, 400); // down to the bottom of the screen
    frame();
    ASSERT_TRUE(drift(1));
    BallPtr behind = access().balls().add({500, 10}, pi * 100, false);
    BallPtr open = access().balls().add({900, 10}, pi * 100, false);
    BallPtr onRoof = access().balls().add({500, 401.5 + 10}, pi * 100, false);
    for (int i = 0; i < 30; ++i)
        frame();
    const auto& all = access().balls().all();
    EXPECT_EQ(std::ranges::find(all, behind), all.end()) << "melted after 0.35 s hidden";
    EXPECT_NE(std::ranges::find(all, open), all.end());
    EXPECT_NE(std::ranges::find(all, onRoof), all.end()) << "balls on windows never melt";
}

} // namespace
