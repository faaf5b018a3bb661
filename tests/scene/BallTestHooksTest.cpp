#include "scene/balls/BallTestHooks.h"

#include "DriftFixture.h"
#include "foundation/Log.h"

#include <gtest/gtest.h>
#include <numbers>

using namespace flurrin;
using namespace flurrin::test;

namespace {

constexpr double pi = std::numbers::pi;

// The throw test on a scene with a wide window drift at (100, 400) holding 3 pt of snow.
class ThrowTestScene : public SceneFixture {
protected:
    explicit ThrowTestScene(bool debugging = true) {
        switches.debug = debugging;
        switches.testThrow = true;
        settings.setSnowfall(false);
    }

    static SurfacePtr roof(SnowSceneAccess a) {
        SurfacePtr s = a.addSurface(DriftKey::ofWindow(5), 100, 400, 400);
        s->setHeights(std::vector<float>(s->heights().size(), 3.0f));
        return s;
    }
};

class ThrowTestWithoutDebug : public ThrowTestScene {
protected:
    ThrowTestWithoutDebug()
        : ThrowTestScene(false) {}
};

TEST_F(ThrowTestWithoutDebug, ThrowsNothing) {
    roof(access());
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_TRUE(access().balls().all().empty());
}

TEST_F(ThrowTestScene, ASnowballFliesOntoTheWidestRoofEveryFourSecondsAndIsReported) {
    roof(access());
    testing::internal::CaptureStderr();
    frame();
    ASSERT_EQ(access().balls().all().size(), 1u);
    const BallPtr ball = access().balls().all().front();
    EXPECT_NEAR(ball->r, 22, 1e-9);
    EXPECT_TRUE(ball->thrown);
    for (int i = 0; i < 100; ++i)
        frame();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("throw w5 roof snow 600 -> "), std::string::npos) << out;
    EXPECT_EQ(out.find("throw w5", out.find("throw w5") + 1), std::string::npos) << "one report per throw";
    EXPECT_EQ(access().balls().all().size(), 0u) << "it splatted";
    for (int i = 0; i < 150; ++i)
        frame();
    EXPECT_EQ(access().balls().all().size(), 1u) << "the next throw after 4 s";
}

TEST_F(ThrowTestScene, TheReportGoesWithItsScene) {
    // Mended: the delayed report outlived the scene that threw.
    std::shared_ptr<SnowScene> other = makeScene();
    roof(SnowSceneAccess{*other});
    clock.advance(1.0 / 60);
    other->update(clock.media());
    ASSERT_EQ(SnowSceneAccess{*other}.balls().all().size(), 1u);
    other.reset();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 120; ++i)
        frame();
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.find("throw"), std::string::npos) << out;
}

TEST(BallTestHooks, ReportLine) {
    Surface s(DriftKey::ofWindow(3));
    EXPECT_EQ(BallTestHooks::throwReport(s, 0, 2),
              QStringLiteral("throw w3 roof snow 0 -> 0 peak 0.0 balls 2"));
    s.setGeometry(0, 0, 20);
    s.setHeights(std::vector<float>(s.heights().size(), 3.0f));
    EXPECT_EQ(BallTestHooks::throwReport(s, 40.7f, 1),
              QStringLiteral("throw w3 roof snow 40 -> 30 peak 3.0 balls 1"));
    s.setHeight(4, 12.5f);
    EXPECT_EQ(BallTestHooks::throwReport(s, 40, 0),
              QStringLiteral("throw w3 roof snow 40 -> 39 peak 12.5 balls 0"));
}

class SnowmanTestScene : public DriftFixture {
protected:
    SnowmanTestScene() {
        switches.debug = true;
        switches.testSnowmanX = 300;
        setVeltaDebugForTesting(true);
    }
    ~SnowmanTestScene() override { setVeltaDebugForTesting(false); }
};

TEST_F(SnowmanTestScene, SnowmenOnTheGroundAndTheWidestRoofOnceAfterTwoAndAHalfSeconds) {
    client(1, 300, 400, 400);
    client(2, 900, 880, 300); // within 60 pt of the top: no snowman
    for (int i = 0; i < 140; ++i)
        frame();
    EXPECT_TRUE(access().balls().all().empty());
    for (int i = 0; i < 20; ++i)
        frame();
    const auto& all = access().balls().all();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_DOUBLE_EQ(all[0]->p.x(), 300) << "at the switch's x";
    EXPECT_NEAR(all[0]->area, pi * 26 * 26, 1e-6);
    EXPECT_NEAR(all[1]->area, pi * 17 * 17, 1e-6);
    EXPECT_DOUBLE_EQ(all[2]->p.x(), 500) << "the roof's middle";
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_EQ(all.size(), 4u) << "once per scene";
    EXPECT_EQ(all[1]->decor, 1) << "the upper ball is a head";
    EXPECT_EQ(all[0]->decor, 2);
}

} // namespace
