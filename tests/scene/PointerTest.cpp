#include "GuiApp.h"
#include "SceneFixture.h"
#include "scene/Lesson.h"
#include "scene/art/MittenCursor.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace flurrin;
using namespace flurrin::test;

namespace {

constexpr double pi = std::numbers::pi;
using Phase = SceneFeature::PointerPhase;

// Pointer play on a headless scene whose drifts the test lays by hand (the overlay's own window is
// unknown, so no drift sync replaces them). Scene and global coordinates coincide: a 1440 x 900
// display at the origin.
class PointerTest : public SceneFixture {
protected:
    PointerTest() { settings.setSnowfall(false); }

    Pointer& pointer() { return access().pointer(); }
    Balls& balls() { return access().balls(); }
    SurfacePtr drift(DriftKey key, double x0, double y, double width, float snow) {
        SurfacePtr s = access().addSurface(key, x0, y, width);
        s->setHeights(std::vector<float>(s->heights().size(), snow));
        return s;
    }
    // The pointer at scene point `p` (whole pixels), with keys and buttons held.
    void pointAt(QPoint p, ModifierFlags keys = {}, int buttons = 0) {
        desktop.pointer->current = PointerState{QPoint(p.x(), 900 - p.y()), buttons, keys};
    }
    static ModifierFlags keys(std::initializer_list<Modifier> held) {
        ModifierFlags f;
        for (const Modifier m : held)
            f.set(m);
        return f;
    }
    bool event(Phase phase, QPointF p, int clicks = 1, Qt::KeyboardModifiers mods = {}) {
        return pointer().pointer(phase, PointerEvent{p, clicks, mods});
    }
    std::vector<const Flake*> chunks() {
        std::vector<const Flake*> out;
        for (const Flake& f : access().flakes().all())
            if (f.isChunk()) out.push_back(&f);
        return out;
    }
    bool alive(const BallPtr& b) { return std::ranges::find(balls().all(), b) != balls().all().end(); }
};

// ---- keys and snow ----

TEST(GrabKeyTest, OptionOrControlAloneSelectAGrab) {
    const auto of = [](std::initializer_list<Modifier> held) {
        ModifierFlags f;
        for (const Modifier m : held)
            f.set(m);
        return grabKey(f);
    };
    EXPECT_EQ(of({Modifier::option}), GrabKey::option);
    EXPECT_EQ(of({Modifier::control}), GrabKey::control);
    EXPECT_EQ(of({Modifier::control, Modifier::capsLock}), GrabKey::control);
    EXPECT_EQ(of({Modifier::option, Modifier::shift}), std::nullopt);
    EXPECT_EQ(of({Modifier::option, Modifier::control}), std::nullopt);
    EXPECT_EQ(of({Modifier::control, Modifier::command}), std::nullopt);
    EXPECT_EQ(of({}), std::nullopt);
    EXPECT_EQ(grabKey(modifierFlags(Qt::AltModifier)), GrabKey::option);
    EXPECT_EQ(grabKey(modifierFlags(Qt::ControlModifier | Qt::MetaModifier)), std::nullopt);
}

TEST_F(PointerTest, SnowNearNeedsMoreThanOneAndAHalfPointsWithinEightAbove) {
    drift(DriftKey::ofWindow(1), 100, 100, 200, 2);
    drift(DriftKey::ofWindow(2), 600, 100, 200, 1.5f);
    EXPECT_FALSE(pointer().snowNear({200, 111}));
    EXPECT_TRUE(pointer().snowNear({200, 110}));
    EXPECT_TRUE(pointer().snowNear({95, 101})) << "6 pt beyond the end";
    EXPECT_FALSE(pointer().snowNear({700, 105})) << "too shallow";
}

TEST_F(PointerTest, SnowNearLooksFourColumnsToEachSideOfADriftAtAFractionalX) {
    // The drift starts at x 0.1; the point lies over column 6 or 28.
    struct Case {
        int pointColumn, snowColumn;
        bool near;
    };
    for (const Case c : {Case{28, 32, true}, Case{28, 33, false}, Case{6, 2, true}, Case{6, 1, false}}) {
        SurfacePtr s = drift(DriftKey::ofWindow(1), 0.1, 100, 200, 0);
        s->setHeight(c.snowColumn, 5);
        EXPECT_EQ(pointer().snowNear({0.1 + (c.pointColumn + 0.5) * CW, 102}), c.near)
            << c.pointColumn << " " << c.snowColumn;
        access().removeSurface(s->key);
    }
}

// ---- sweeping and scooping ----

TEST_F(PointerTest, TheBrushCutsACircleOutOfAWindowDrift) {
    struct Case {
        int pointerX;
        double aside; // the column's centre from the brush's centre
        float left;
    };
    const Case cases[] = {
        {196, 0, 0}, {196, 8, 1}, {197, 9, 5 - (5 - 2.641101f)}, {196, 10, 5}, {196, -12, 5}};
    for (const Case& c : cases) {
        SurfacePtr s = drift(DriftKey::ofWindow(1), 100, 100, 200, 5);
        pointer().sweep(record(), {static_cast<double>(c.pointerX), 115});
        const double centre = c.pointerX + 5 + c.aside;
        EXPECT_NEAR(s->height(static_cast<std::size_t>((centre - 100) / CW)), c.left, 1e-3)
            << c.pointerX << " " << c.aside;
    }
    // A still pointer scatters the snow to both sides.
    bool left = false, right = false;
    for (const Flake* f : chunks()) {
        left = left || f->v.dx < -40;
        right = right || f->v.dx > 40;
        EXPECT_TRUE(f->lands);
    }
    EXPECT_TRUE(left && right);
}

TEST_F(PointerTest, ScoopingTakesOnlyFastStrokesDownToTheBlade) {
    for (const double speed : {400.0, 500.0}) {
        SurfacePtr dock = drift(DriftKey::dock(), 300, 60, 800, 20);
        access().mouseVel() = {speed, 0};
        pointer().sweep(record(), {500, 90});
        const int first = (504 - 14 - 300) / 2, last = (504 + 14 - 300) / 2;
        for (int i = first - 1; i <= last + 1; ++i) {
            const bool cut = speed > 450 && i >= first && i <= last;
            EXPECT_FLOAT_EQ(dock->height(static_cast<std::size_t>(i)), cut ? 12 : 20)
                << speed << " column " << i;
        }
    }
    EXPECT_NEAR(pointer().shovel().state().load, 0.85 * 15 * 8, 1e-3);
}

TEST_F(PointerTest, TurningTheStrokeTossesTheLoadTheOldWayAndTheLoadIsCapped) {
    SurfacePtr ground = drift(DriftKey::ground(), 0, 0, 1440, 30);
    Shovel::State& sh = pointer().shovel().state();
    sh.load = 10;
    sh.dir = 1;
    sh.vx = -100;
    access().mouseVel() = {-500, 0};
    pointer().sweep(record(), {500, 20});
    int tossed = 0;
    for (const Flake* f : chunks()) {
        if (f->mass != 2.5f) continue;
        ++tossed;
        EXPECT_GT(f->v.dx, 0) << "the old direction";
    }
    EXPECT_EQ(tossed, 4);
    EXPECT_EQ(sh.dir, -1);
    EXPECT_DOUBLE_EQ(sh.flick, 1);

    sh.load = 139;
    pointer().sweep(record(), {700, 20});
    EXPECT_FLOAT_EQ(sh.load, Shovel::maxLoad);
}

TEST_F(PointerTest, TheShovelFlingsWhatItCarries) {
    struct Case {
        float load;
        int lumps;
    };
    for (const Case c : {Case{100, 18}, Case{8, 4}}) {
        Shovel::State& sh = pointer().shovel().state();
        sh.load = c.load;
        sh.lastScoop = 9.8;
        sh.show = 1;
        const std::size_t before = chunks().size();
        pointer().shovel().update(1.0 / 60, 10, QPointF(300, 300), 0);
        ASSERT_EQ(chunks().size() - before, static_cast<std::size_t>(c.lumps)) << c.load;
        EXPECT_NEAR(chunks().back()->mass, c.load / c.lumps, 1e-5);
        EXPECT_FLOAT_EQ(sh.load, 0);
    }
    ASSERT_TRUE(pointer().shovel().node());
    EXPECT_EQ(pointer().shovel().node()->children().size(), 10u);
}

TEST_F(PointerTest, TheShovelCommandEmptiesEveryDriftWithAtMost500LumpsAndBurstsTheBalls) {
    SurfacePtr s = drift(DriftKey::ofWindow(1), 0, 100, 2000, 10);
    // Forty balls would burst into 2000 chunks, more than may fly at once: the drifts' show goes first.
    for (int k = 0; k < 40; ++k)
        balls().add({300.0 + 10 * k, 300}, 1000, false);
    BallPtr parked = balls().add({150, 111.5}, pi * 100, false);
    parked->onSurface = s;
    access().store().keep(*s);
    scene().send(command::ClearAll{});
    int shows = 0, burst = 0;
    for (const Flake* f : chunks()) {
        EXPECT_FALSE(f->lands);
        (f->mass == 0 ? shows : burst) += 1;
    }
    EXPECT_EQ(shows, 500);
    EXPECT_EQ(burst, LooseSnow::chunkLimit - 500);
    EXPECT_TRUE(std::ranges::all_of(s->heights(), [](float h) { return h == 0; }));
    EXPECT_TRUE(balls().all().empty());
    EXPECT_TRUE(access().drifts().store().cache().parked().empty());
    EXPECT_FALSE(parked->node->parent());
}

// ---- the pointer in the frame ----

TEST_F(PointerTest, EnteringTheDisplayStartsAtRest) {
    pointAt({2000, 100});
    frame();
    EXPECT_FALSE(pointer().mouse());
    pointAt({100, 100});
    frame();
    EXPECT_EQ(pointer().mouse(), QPointF(100, 100));
    EXPECT_EQ(pointer().mouseVel(), Vec2{});
    pointAt({110, 100});
    frame();
    EXPECT_NEAR(pointer().mouseVel().dx, 0.4 * 600, 1e-6);
}

TEST_F(PointerTest, ThePointersWindPushesNearFlakesOnly) {
    struct Case {
        double distance;
        double vx;
        double after;
    };
    const Case cases[] = {{55, 0, 0}, {0, 0, 5}, {0, 398, 400}};
    for (const Case& c : cases) {
        access().flakes().newFlake(record(), 500.0);
        Flake& f = access().flakes().all().back();
        f.p = {300 + c.distance, 500};
        f.v = {c.vx, 0};
        access().flakes().stir({300, 500}, {100, 0});
        EXPECT_NEAR(f.v.dx, c.after, 1e-9) << c.distance;
    }
}

TEST_F(PointerTest, AKeyGrabStartsOnlyAfterAMomentWhileMovingThroughSnow) {
    drift(DriftKey::ofWindow(1), 100, 400, 600, 10);
    const ModifierFlags option = keys({Modifier::option});
    int x = 200;
    // Three frames (0.1 s) of a held key: no grab however it moves.
    for (int i = 0; i < 3; ++i) {
        pointAt({x++, 405}, option);
        frame(1.0 / 30);
    }
    EXPECT_FALSE(pointer().held());
    for (int i = 0; i < 4; ++i) {
        pointAt({x++, 405}, option);
        frame(1.0 / 30);
    }
    const BallPtr heap = pointer().held();
    ASSERT_TRUE(heap) << "30 pt/s through snow after 0.2 s";
    EXPECT_TRUE(heap->lump);
    EXPECT_TRUE(pointer().keyGrabbing());
    EXPECT_EQ(lessons, std::vector<QString>{Lesson::heap});

    EXPECT_FALSE(event(Phase::dragged, {800, 800})) << "button drags leave a key grab alone";
    EXPECT_FALSE(event(Phase::up, {800, 800}));
    EXPECT_TRUE(pointer().held());
    pointAt({x, 405});
    frame(1.0 / 30);
    EXPECT_FALSE(pointer().held()) << "releasing the key lets go";
    EXPECT_TRUE(heap->thrown);
}

TEST_F(PointerTest, TheOverlayTakesThePointerOnlyWhereSomethingCanBeGrabbed) {
    std::vector<bool> reported;
    scene().onInteractive = [&](bool on) { reported.push_back(on); };
    BallPtr ball = balls().add({300, 10}, pi * 100, false);
    drift(DriftKey::ofWindow(1), 600, 400, 400, 10);

    pointAt({300, 12});
    frame();
    EXPECT_TRUE(scene().interactive()) << "over a ball";
    frame();
    pointAt({300, 12}, {}, MouseButton::primary);
    frame();
    EXPECT_FALSE(scene().interactive()) << "a button held";
    pointAt({700, 405});
    frame();
    EXPECT_FALSE(scene().interactive()) << "snow, but no grab key";
    pointAt({700, 405}, keys({Modifier::control}));
    frame();
    EXPECT_TRUE(scene().interactive()) << "a grab key over snow";
    sceneDesktop->overviewSource = [] { return SceneDesktop::Overview{true, 0}; };
    pointAt({300, 12});
    frame();
    EXPECT_FALSE(scene().interactive()) << "never in the overview";
    EXPECT_EQ(reported, (std::vector<bool>{true, false, true, false}));
}

// ---- making, dragging and throwing ----

TEST_F(PointerTest, AControlClickMakesABallOnlyAtSnow) {
    SurfacePtr s = drift(DriftKey::ofWindow(1), 100, 400, 200, 2);
    EXPECT_FALSE(event(Phase::down, {800, 800}, 1, Qt::ControlModifier));
    EXPECT_TRUE(event(Phase::down, {200, 403}, 1, Qt::ControlModifier));
    const BallPtr ball = pointer().held();
    ASSERT_TRUE(ball);
    EXPECT_FALSE(ball->lump);
    EXPECT_GT(ball->r, 6) << "it scraped the snow under it";
    EXPECT_FLOAT_EQ(s->height(50), 0);
    EXPECT_EQ(lessons, std::vector<QString>{Lesson::ball});
}

TEST_F(PointerTest, The41stBallBurstsTheOldest) {
    drift(DriftKey::ofWindow(1), 100, 400, 600, 10);
    std::vector<BallPtr> made;
    for (int i = 0; i < 40; ++i)
        made.push_back(balls().add({20.0 + 30 * i, 800}, pi * 36, false));
    ASSERT_TRUE(pointer().makeBall({300, 405}, false));
    EXPECT_EQ(balls().all().size(), 40u);
    EXPECT_FALSE(alive(made.front()));
}

TEST_F(PointerTest, ADoubleClickBurstsASingleClickGrabs) {
    BallPtr a = balls().add({300, 10}, pi * 100, false);
    BallPtr b = balls().add({600, 10}, pi * 100, false);
    EXPECT_TRUE(event(Phase::down, {601, 12}));
    EXPECT_EQ(pointer().held(), b);
    EXPECT_TRUE(event(Phase::down, {300, 12}, 2));
    EXPECT_FALSE(alive(a));
    EXPECT_EQ(lessons, std::vector<QString>{Lesson::burst});
    EXPECT_TRUE(event(Phase::rightDown, {600, 10}));
    EXPECT_FALSE(alive(b));
    EXPECT_FALSE(pointer().held());
    EXPECT_EQ(lessons.size(), 1u) << "a right click posts nothing";
}

TEST_F(PointerTest, DraggingStopsAtTheEdgesAndCarriesAStack) {
    BallPtr body = balls().add({300, 20}, pi * 400, false);
    BallPtr head = balls().add({300, 50}, pi * 100, false);
    head->onBall = body;
    pointer().startDrag(body, {300, 20});
    pointer().moveDragBall({310, 25});
    EXPECT_EQ(head->p, QPointF(310, 55));
    pointer().moveDragBall({-50, -50});
    EXPECT_EQ(body->p, QPointF(20, 20));
}

TEST_F(PointerTest, ThrowSpeedsComeFromTheLastTenthOfASecond) {
    struct Case {
        const char* what;
        double dx;
        double span;  // between the grab and the last move
        double stale; // time from the last move to the release
        double speed;
        bool lesson;
    };
    const Case cases[] = {
        {"a flick", 120, 0.05, 0, 2400, true},
        {"a slow move", 27, 0.09, 0, 300, false},
        {"held still", 120, 0.05, 0.08, 0, false},
        {"too fast", 300, 0.05, 0, 2600, true},
    };
    for (const Case& c : cases) {
        lessons.clear();
        BallPtr b = balls().add({300, 500}, pi * 36, true);
        pointer().startDrag(b, {300, 500});
        clock.advance(c.span);
        pointer().moveDragBall({300 + c.dx, 500});
        clock.advance(c.stale);
        pointer().releaseDragBall();
        EXPECT_NEAR(b->v.length(), c.speed, 1e-6) << c.what;
        EXPECT_EQ(lessons.size(), c.lesson ? 1u : 0u) << c.what;
        EXPECT_TRUE(b->thrown) << "a heap let go splats";
    }
}

TEST_F(PointerTest, AGentleReleaseAboveABallDropsOnToIt) {
    BallPtr below = balls().add({330, 20}, pi * 400, false);
    BallPtr b = balls().add({300, 80}, pi * 36, false);
    pointer().startDrag(b, {300, 80});
    clock.advance(0.09);
    pointer().moveDragBall({327, 80}); // 300 pt/s
    pointer().releaseDragBall();
    EXPECT_FALSE(b->thrown);
    EXPECT_TRUE(lessons.empty());
    EXPECT_EQ(b->p.x(), 330);
    EXPECT_EQ(b->v.dx, 0);
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(b->onBall.lock(), below);
}

TEST_F(PointerTest, AHeapDroppedOnADriftSplatsASnowballRests) {
    SurfacePtr s = drift(DriftKey::ofWindow(1), 100, 400, 400, 0);
    BallPtr heap = balls().add({200, 420}, pi * 100, true);
    BallPtr ball = balls().add({400, 420}, pi * 100, false);
    for (const BallPtr& b : {heap, ball}) {
        pointer().startDrag(b, b->p);
        pointer().releaseDragBall();
    }
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(alive(heap));
    EXPECT_EQ(ball->onSurface.lock(), s);
}

} // namespace

namespace {

TEST_F(PointerTest, TheMittenHoldsWhileDraggingAndOpensAgainOnRelease) {
    if (!ensureGuiApplication()) GTEST_SKIP() << "needs a GUI application";
    std::vector<bool> holding;
    scene().setView({[] { return std::uint32_t(7); }, [] { return false; },
                     [&](const QCursor& c) { holding.push_back(&c == &MittenCursor::holding()); }});
    BallPtr ball = balls().add({300, 10}, pi * 100, false);
    pointAt({300, 12});
    frame();
    ASSERT_TRUE(scene().interactive());
    EXPECT_TRUE(event(Phase::down, {300, 12}));
    EXPECT_TRUE(event(Phase::up, {300, 12}));
    EXPECT_EQ(holding, (std::vector<bool>{false, true, false}));
}

} // namespace
