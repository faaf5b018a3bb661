/*
 * Tests HeaderSnowScene with the system random source pinned to a seeded generator, so every run
 * makes the same flakes and range checks can name exact bounds. SetUp installs the seeded source
 * before any scene exists, and TearDown removes it, so only scenes built inside a test draw from
 * it. The tests check three things: presenting makes 40 flakes once, with every eighth one a
 * crystal; update() turns absolute times into steps, with the first step fixed and later ones
 * capped; and flakes that leave an edge come back on the other side. The flake helper lets a test
 * overwrite a flake's fields to set up a case.
 */
#include "ui/HeaderSnowScene.h"

#include "foundation/Random.h"
#include "scene/art/Tex.h"
#include "support/EventLoop.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

// The header snow on a fixed seed.
class HeaderSnowSceneTest : public ::testing::Test {
protected:
    // Handed to setSystemRandom by address, so it must live as long as any scene that draws from
    // it; as a fixture member it outlives the test body.
    SeededRandomSource random{42};
    void SetUp() override {
        test::ensureWidgetApplication();
        setSystemRandom(&random);
    }
    // Cleared because the fixture, and with it `random`, is destroyed after each test, so the
    // global must not keep pointing at it.
    void TearDown() override { setSystemRandom(nullptr); }

    static HeaderSnowScene::Flake& flake(HeaderSnowScene& scene, int i) {
        // flakes() gives const access; the cast lets tests rewrite position, speed or amp in
        // place. at() throws on a bad index rather than reading past the end.
        return const_cast<HeaderSnowScene::Flake&>(scene.flakes().at(static_cast<std::size_t>(i)));
    }
};

TEST_F(HeaderSnowSceneTest, FortyFlakesOnceWithCrystalsAtEveryEighth) {
    HeaderSnowScene scene({900, 230});
    EXPECT_TRUE(scene.flakes().empty()) << "made when first presented";
    // A second present must not add flakes: the count stays at 40, and each flake is one child
    // node.
    scene.present();
    scene.present();
    ASSERT_EQ(scene.flakes().size(), 40u);
    EXPECT_EQ(scene.children().size(), 40u);
    const auto& crystals = Tex::crystals();
    // Crystals sit at indices 0, 8, 16, 24 and 32; i / 8 maps them to 0..4, and this table cycles
    // them through the three crystal textures.
    const std::size_t kinds[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 40; ++i) {
        const HeaderSnowScene::Flake& f = scene.flakes().at(static_cast<std::size_t>(i));
        SCOPED_TRACE(i);
        if (i % 8 == 0) {
            EXPECT_EQ(f.n->texture(), crystals.at(kinds[i / 8]));
            EXPECT_GE(f.n->size().width(), 15);
            EXPECT_LE(f.n->size().width(), 21);
            // Spin may have either sign, so only its magnitude is bounded.
            EXPECT_GE(std::abs(f.spin), 0.15);
            EXPECT_LE(std::abs(f.spin), 0.45);
            EXPECT_GE(f.tumble, 0.2);
            EXPECT_LE(f.tumble, 0.4);
            EXPECT_GE(f.speed, 30);
            EXPECT_LE(f.speed, 37.5);
        } else {
            EXPECT_EQ(f.n->texture(), Tex::flake());
            // The 1e-9 slack lets sizes that land exactly on the bounds pass despite
            // floating-point rounding.
            EXPECT_GE(f.n->size().width(), 7.2 - 1e-9);
            EXPECT_LE(f.n->size().width(), 14.1 + 1e-9);
            EXPECT_EQ(f.spin, 0);
            EXPECT_EQ(f.tumble, 0);
        }
        // Starting positions may lie beyond the 900×230 scene, up to 1200 across and 260 down.
        EXPECT_GE(f.n->position().x(), 0);
        EXPECT_LE(f.n->position().x(), 1200);
        EXPECT_GE(f.n->position().y(), 0);
        EXPECT_LE(f.n->position().y(), 260);
    }
}

// Where a flake at (x, y) is after one step of `dt` with the scene's clock at `t` after the step.
QPointF swayed(const HeaderSnowScene::Flake& f, QPointF p, double t, double dt) {
    // The phase a is the clock times the flake's frequency plus its phase. Horizontal velocity is
    // two cosines scaled by freq·amp plus a steady drift of 2 per second. Vertical velocity is
    // speed, varied ±14% by sin(2a), and it is subtracted, so falling lowers y. For example, with
    // amp 0 and dt 0.1, x moves by exactly 0.2.
    const double a = t * f.freq + f.phase;
    return {p.x() + ((0.6 * std::cos(2.3 * a + f.phase2) + std::cos(a)) * f.freq * f.amp + 2) * dt,
            p.y() - (0.14 * std::sin(2 * a) + 1) * f.speed * dt};
}

TEST_F(HeaderSnowSceneTest, TheFirstFrameStepsAThirtiethAndLaterGapsAtMostATenth) {
    HeaderSnowScene scene({900, 230});
    scene.present();
    // Away from every edge, so nothing wraps.
    for (int i = 0; i < 40; ++i)
        flake(scene, i).n->setPosition(450, 120);
    const HeaderSnowScene::Flake& f = scene.flakes().at(3);
    const HeaderSnowScene::Flake& crystal = scene.flakes().at(8);
    const double crystalTurn = crystal.n->zRotation();

    scene.update(5000); // however long the scene waited for its first frame
    // The clock starts at zero, so after the fixed first step of 1/30 it reads exactly 1/30,
    // whatever absolute time was passed.
    EXPECT_DOUBLE_EQ(scene.t(), 1.0 / 30);
    QPointF expected = swayed(f, {450, 120}, 1.0 / 30, 1.0 / 30);
    EXPECT_NEAR(f.n->position().x(), expected.x(), 1e-9);
    EXPECT_NEAR(f.n->position().y(), expected.y(), 1e-9);
    // Spin is per second: one 1/30 step turns the crystal by spin/30.
    EXPECT_NEAR(crystal.n->zRotation(), crystalTurn + crystal.spin / 30, 1e-12);
    // Only the horizontal scale shrinks, by up to `tumble`, while yScale stays 1, so the crystal
    // seems to turn about its vertical axis.
    EXPECT_NEAR(crystal.n->xScale(),
                1 - crystal.tumble * std::abs(std::sin(0.6 * scene.t() * crystal.freq + crystal.phase2)),
                1e-12);
    EXPECT_EQ(crystal.n->yScale(), 1);

    const QPointF before = f.n->position();
    // A gap of 7 seconds is cut to a step of 0.1, so the clock reads 1/30 + 0.1.
    scene.update(5007); // seven seconds off screen
    EXPECT_DOUBLE_EQ(scene.t(), 1.0 / 30 + 0.1);
    // The sway is evaluated at the clock after the step, matching the comment on swayed.
    expected = swayed(f, before, scene.t(), 0.1);
    EXPECT_NEAR(f.n->position().x(), expected.x(), 1e-9);
    EXPECT_NEAR(f.n->position().y(), expected.y(), 1e-9);

    // A gap of 0.02 is under the cap, so the clock reaches 1/30 + 0.12.
    scene.update(5007.02);
    EXPECT_NEAR(scene.t(), 1.0 / 30 + 0.12, 1e-12) << "a normal step is taken as it is";
}

TEST_F(HeaderSnowSceneTest, FlakesWrapAroundTheEdgesAndRespawnAtTheTop) {
    HeaderSnowScene scene({300, 100});
    scene.present();
    // The first update takes the fixed 1/30 step, so the next call, 1e-9 later, moves flakes
    // almost nowhere and isolates the wrapping.
    scene.update(1);
    HeaderSnowScene::Flake& gone = flake(scene, 1);
    HeaderSnowScene::Flake& edge = flake(scene, 2);
    HeaderSnowScene::Flake& right = flake(scene, 3);
    HeaderSnowScene::Flake& left = flake(scene, 4);
    // At -12.5 the flake is past the bottom margin of 12. It respawns at y = 100 + 12 = 112, with
    // a new x within the width.
    gone.n->setPosition(100, -12.5);
    // Exactly at the edge it still falls; a step later it is below and comes back.
    edge.speed = 0;
    edge.n->setPosition(100, -12);
    // x = 330 is past 300 + 12, so it wraps to exactly -12. With amp 0, only the 2e-9 drift
    // remains.
    right.n->setPosition(330, 50);
    right.amp = 0;
    // x = -13 is past -12, so it wraps to 300 + 12 = 312. Speed 0 keeps y fixed.
    left.n->setPosition(-13, 50);
    left.amp = 0;
    left.speed = 0;
    scene.update(1.0 + 1e-9);
    EXPECT_EQ(gone.n->position().y(), 112) << "the height plus the margin";
    EXPECT_GE(gone.n->position().x(), 0);
    EXPECT_LE(gone.n->position().x(), 300);
    EXPECT_DOUBLE_EQ(edge.n->position().y(), -12);
    EXPECT_EQ(right.n->position().x(), -12);
    EXPECT_EQ(left.n->position().x(), 312);
}

TEST_F(HeaderSnowSceneTest, ATinySceneWrapsAsIfItWereTenPoints) {
    // For a 4×3 scene, the expectations below use 10 for both width and height.
    HeaderSnowScene scene({4, 3});
    scene.present();
    scene.update(1);
    HeaderSnowScene::Flake& f = flake(scene, 5);
    f.n->setPosition(2, -20);
    HeaderSnowScene::Flake& drifting = flake(scene, 6);
    drifting.amp = 0;
    drifting.n->setPosition(22.5, 1);
    scene.update(1.0 + 1e-9);
    // The respawn height is 10 + 12 = 22, not 3 + 12.
    EXPECT_EQ(f.n->position().y(), 22);
    EXPECT_LE(f.n->position().x(), 10);
    // At 22.5 the flake is past 10 + 12 = 22 and wraps to -12.
    EXPECT_EQ(drifting.n->position().x(), -12);
}

} // namespace
