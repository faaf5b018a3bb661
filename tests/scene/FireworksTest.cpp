#include "scene/festive/Fireworks.h"

#include "foundation/Random.h"
#include "sprite/Scene.h"

#include <cmath>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// A scene that runs one show, so its actions and emitters advance as in the real scene.
class ShowScene : public Scene {
public:
    ShowScene(QSizeF size, double duration, RandomSource& random)
        : Scene(size)
        , show(Fireworks::make(size, duration, random)) {
        addChild(show);
    }
    // The show's own step, and everything else one frame `dt` later.
    void frame(double dt = 1.0 / 60) {
        t += dt;
        step = dt;
        update(t);
    }
    FireworksPtr show;
    double t = 0;

protected:
    void frameUpdate(double) override {
        if (step > 0) show->update(step);
    }

private:
    double step = 0;
};

class FireworksTest : public ::testing::Test {
protected:
    FireworksTest() { seedSharedRandom(11); }
    SeededRandomSource random{5};
};

TEST_F(FireworksTest, AShowOfNoDurationLaunchesNothing) {
    ShowScene scene({1000, 1000}, 0, random);
    scene.frame();
    EXPECT_TRUE(scene.show->rockets().empty());
    EXPECT_TRUE(scene.show->children().empty());
    EXPECT_TRUE(scene.show->finished());
}

TEST_F(FireworksTest, TheFirstUpdateLaunchesOneRocket) {
    ShowScene scene({1200, 1000}, 0.02, random);
    scene.frame();
    ASSERT_EQ(scene.show->rockets().size(), 1u);
    const Fireworks::Rocket& r = scene.show->rockets().front();
    EXPECT_GE(r.apex, 550);
    EXPECT_LE(r.apex, 850);
    EXPECT_GE(r.rocket->position().x(), 0.12 * 1200 - 2);
    EXPECT_LE(r.rocket->position().x(), 0.88 * 1200 + 2);
    // 1.05 times the speed that just reaches the apex, less one frame of gravity.
    EXPECT_NEAR(r.velocity.dy, 1.05 * std::sqrt(520 * r.apex) - 260.0 / 60, 1e-9);
    EXPECT_EQ(r.trail->parent(), r.rocket.get());
    EXPECT_FALSE(scene.show->finished());
    // The duration is used up: no second rocket, however long the show runs.
    for (int i = 0; i < 120; ++i)
        scene.frame();
    EXPECT_TRUE(scene.show->rockets().empty());
}

TEST_F(FireworksTest, RocketsBurstBetweenTheirApexHeights) {
    ShowScene scene({1000, 1000}, 20, random);
    int bursts = 0;
    while (scene.t < 30) {
        const std::vector<Fireworks::Rocket> climbing = scene.show->rockets();
        scene.frame();
        for (const auto& r : climbing) {
            const bool gone = std::ranges::none_of(scene.show->rockets(),
                                                   [&](const auto& o) { return o.rocket == r.rocket; });
            if (!gone) continue;
            ++bursts;
            const double y = r.rocket->position().y();
            EXPECT_GE(y, 550);
            EXPECT_LE(y, 850 + 700.0 / 60); // at most one frame past its apex
        }
    }
    EXPECT_GT(bursts, 15);
    EXPECT_TRUE(scene.show->finished());
}

TEST_F(FireworksTest, ABurstRocketsTrailLingersInTheShowThenGoes) {
    ShowScene scene({1000, 1000}, 0.02, random);
    scene.frame();
    const EmitterNodePtr trail = scene.show->rockets().front().trail;
    while (!scene.show->rockets().empty())
        scene.frame();
    // The rocket is gone; its trail stayed in the show with its sparks and stopped shedding.
    EXPECT_EQ(trail->parent(), scene.show.get());
    EXPECT_FALSE(trail->particles().empty());
    EXPECT_EQ(trail->particleBirthRate, 0);
    const double burstAt = scene.t;
    // Not finished while the trail or the burst is still in the show.
    while (!scene.show->finished()) {
        scene.frame();
        ASSERT_LT(scene.t, burstAt + 4);
        if (scene.t < burstAt + Fireworks::trailFade - 0.05) {
            ASSERT_EQ(trail->parent(), scene.show.get());
        }
    }
    EXPECT_EQ(trail->parent(), nullptr);
    EXPECT_GE(scene.t, burstAt + Fireworks::burstLifetime - 0.05);
}

} // namespace
} // namespace flurrin
