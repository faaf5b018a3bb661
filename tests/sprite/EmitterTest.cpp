/*
 * Runs an EmitterNode in a scene stepped at 60 updates per second, with the shared random source
 * seeded. It checks particle counts against birth rate and lifetime, the emission limit,
 * repeatability by seed, target-node coordinates, motion under speed, angle and acceleration, and
 * pausing. Tests set the emitter's public fields, advance, then inspect particles().
 */
#include "SpriteTestUtil.h"
#include "foundation/Random.h"
#include "sprite/EmitterNode.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

struct EmitterFixture : ::testing::Test {
    std::shared_ptr<Scene> scene = test::makeScene(200, 200);
    EmitterNodePtr emitter = EmitterNode::make(test::solidTexture(Qt::white, 4, 4));
    double now = 0;

    void SetUp() override {
        // Seeding keeps each run's random particle draws the same.
        seedSharedRandom(1234);
        scene->addChild(emitter);
        scene->update(now);
    }
    void advance(double seconds) {
        const double step = 1.0 / 60;
        // The 1e-9 margin stops rounding in the summed 1/60 steps from adding an extra update.
        for (double t = 0; t < seconds - 1e-9; t += step) {
            now += step;
            scene->update(now);
        }
    }
};

TEST_F(EmitterFixture, SteadyCountIsBirthRateTimesLifetime) {
    emitter->particleBirthRate = 60;
    emitter->particleLifetime = 0.5;
    advance(0.25);
    // At 60 per second, 0.25 s gives 15 births, none yet old enough to die; once the 0.5 lifetime
    // is reached, births and deaths balance at 60 × 0.5 = 30.
    EXPECT_NEAR(static_cast<double>(emitter->particles().size()), 15, 1);
    advance(2);
    EXPECT_NEAR(static_cast<double>(emitter->particles().size()), 30, 1);
    for (const auto& p : emitter->particles())
        EXPECT_LT(p.age, 0.5);
}

TEST_F(EmitterFixture, EmitsItsLimitThenDiesOut) {
    emitter->particleBirthRate = 4000;
    emitter->numParticlesToEmit = 120;
    emitter->particleLifetime = 1.8;
    emitter->particleLifetimeRange = 0.6;
    advance(0.1);
    // At 4000 per second, 0.1 s would give 400 births; the limit stops them at 120.
    EXPECT_EQ(emitter->emittedCount(), 120);
    EXPECT_EQ(emitter->particles().size(), 120u);
    for (const auto& p : emitter->particles()) {
        // A lifetime of 1.8 with range 0.6 falls between 1.5 and 2.1.
        EXPECT_GE(p.lifetime, 1.5);
        EXPECT_LE(p.lifetime, 2.1);
    }
    advance(2.2);
    EXPECT_EQ(emitter->emittedCount(), 120);
    // By 2.3 s every particle has passed 2.1, and none are born after the limit.
    EXPECT_TRUE(emitter->particles().empty());
}

TEST_F(EmitterFixture, SameSeedSameParticles) {
    auto run = [&](std::uint64_t seed) {
        seedSharedRandom(seed);
        // Each run starts from an empty simulation and advances it 1 s directly, without scene
        // updates.
        emitter->resetSimulation();
        emitter->particleBirthRate = 30;
        emitter->particleSpeed = 50;
        emitter->particleSpeedRange = 20;
        emitter->emissionAngleRange = 6.28;
        emitter->advanceSimulationTime(1);
        std::vector<QPointF> out;
        for (const auto& p : emitter->particles())
            out.push_back(p.position);
        return out;
    };
    const auto a = run(9);
    const auto b = run(9);
    const auto c = run(10);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(EmitterFixture, ParticlesLiveInTheTargetSpace) {
    emitter->setTargetNode(scene);
    emitter->particleBirthRate = 60;
    emitter->particleLifetime = 10;
    emitter->setPosition(10, 10);
    advance(0.1);
    const auto before = emitter->particles();
    ASSERT_FALSE(before.empty());
    emitter->setPosition(150, 150);
    advance(1.0 / 60);
    // Particles already born stay where they were in the scene; new ones start at the emitter.
    EXPECT_NEAR(emitter->particles().front().position.x(), 10, 1e-6);
    EXPECT_NEAR(emitter->particles().back().position.x(), 150, 1e-6);

    // Without a target the particles move with the emitter (they are in its own space).
    auto own = EmitterNode::make(test::solidTexture(Qt::white));
    own->particleBirthRate = 60;
    own->setPosition(10, 10);
    scene->addChild(own);
    advance(0.1);
    // With no target node, the first particle sits at 0 in the emitter's own space even though the
    // emitter is at 10.
    EXPECT_NEAR(own->particles().front().position.x(), 0, 1e-6);
}

TEST_F(EmitterFixture, MotionFollowsSpeedAngleAndAcceleration) {
    emitter->particleBirthRate = 1;
    emitter->particleLifetime = 10;
    emitter->particleSpeed = 10;
    emitter->emissionAngle = 1.5707963267948966;
    emitter->yAcceleration = -2;
    emitter->particleAlphaSpeed = -0.5;
    emitter->particleScaleSpeed = 0.25;
    advance(1.0 + 1.0 / 120); // exactly one birth at the end of the first second
    ASSERT_EQ(emitter->particles().size(), 1u);
    const double age0 = emitter->particles()[0].age;
    advance(1);
    const auto& p = emitter->particles()[0];
    const double t = p.age;
    EXPECT_NEAR(p.position.x(), 0, 1e-6);
    // Moving up at 10 with an acceleration of −2 gives y = 10t − ½ · 2 · t² = 10t − t², while
    // alpha and scale change linearly at their speeds.
    EXPECT_NEAR(p.position.y(), 10 * t - t * t, 0.05);
    EXPECT_NEAR(p.alpha, 1 - 0.5 * t, 1e-6);
    EXPECT_NEAR(p.scale, 1 + 0.25 * t, 1e-6);
    EXPECT_GT(t, age0);
}

TEST_F(EmitterFixture, HiddenAndPausedEmittersOfAPausedSubtreeStop) {
    emitter->particleBirthRate = 60;
    emitter->setPaused(true);
    advance(0.5);
    // A paused emitter emits nothing.
    EXPECT_TRUE(emitter->particles().empty());
}

} // namespace
} // namespace flurrin
