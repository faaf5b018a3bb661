// The birds and the festive side as features of the scene: commands, the garland-only mode and the
// main display.
#include "SceneFixture.h"

#include <QDateTime>

namespace flurrin {
namespace {

class FestiveSceneTest : public test::SceneFixture {
protected:
    // An evening whose show has not been given yet.
    void evening() {
        clock.setWall(static_cast<double>(QDateTime(QDate(2025, 12, 24), QTime(20, 0)).toSecsSinceEpoch()));
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
};

TEST_F(FestiveSceneTest, CommandsCallTheBirdsAndStartAShow) {
    SnowSceneAccess a = access();
    a.addSurface(DriftKey::ofWindow(5), 200, 500, 300);
    frame();
    EXPECT_TRUE(scene().send(command::CallBirds{}));
    EXPECT_FALSE(a.birds().birds().empty());
    EXPECT_TRUE(scene().send(command::FireworksNow{}));
    ASSERT_TRUE(a.festive().fireworks());
    frames(2);
    EXPECT_EQ(scene().currentFPS(), 60); // a show and arriving birds want every frame
}

TEST_F(FestiveSceneTest, OnlyTheMainDisplayRunsTheCalendarEveryDisplayHasItsGarland) {
    settings.setGarland(true);
    evening();
    screen.moveLeft(1440); // a second display, right of the main one
    SnowSceneAccess a = access();
    frames(150);
    EXPECT_FALSE(a.festive().fireworks());
    EXPECT_TRUE(settings.value(SettingKeys::eveningFireworks).isEmpty());
    ASSERT_TRUE(a.festive().garland());
    EXPECT_EQ(a.festive().garland()->top(), 874); // 1 pt under the top panel
}

TEST_F(FestiveSceneTest, TheMainDisplayGivesTheEveningShow) {
    evening();
    SnowSceneAccess a = access();
    frames(150);
    EXPECT_TRUE(a.festive().fireworks());
    EXPECT_EQ(settings.value(SettingKeys::eveningFireworks), QStringLiteral("2025-12-24"));
}

TEST_F(FestiveSceneTest, GarlandOnlyKeepsTheGarlandAliveAndFadesTheRest) {
    settings.setGarland(true);
    SnowSceneAccess a = access();
    frames(120);
    const GarlandPtr garland = a.festive().garland();
    ASSERT_TRUE(garland);
    ASSERT_DOUBLE_EQ(garland->alpha(), 1);

    scene().setGarlandOnly(true);
    frames(60);
    EXPECT_DOUBLE_EQ(a.flakes().root()->alpha(), 0);
    EXPECT_DOUBLE_EQ(a.festive().root()->alpha(), 1);
    EXPECT_DOUBLE_EQ(garland->alpha(), 1);
    // Past the fade only the festive side runs, at 30 frames per second, and the garland still moves.
    const double before = garland->time();
    frames(30, 1.0 / 30);
    EXPECT_EQ(scene().currentFPS(), 30);
    EXPECT_NEAR(garland->time() - before, 1, 1e-6);

    scene().setGarlandOnly(false);
    frames(60);
    EXPECT_DOUBLE_EQ(a.flakes().root()->alpha(), 1);
    EXPECT_DOUBLE_EQ(garland->alpha(), 1);
}

TEST_F(FestiveSceneTest, TheOverviewHidesTheBirdsAtOnce) {
    SnowSceneAccess a = access();
    a.addSurface(DriftKey::ofWindow(5), 200, 500, 300);
    frame();
    scene().send(command::CallBirds{});
    a.birds().setOverview(true);
    for (const auto& b : a.birds().birds())
        EXPECT_EQ(b->node->alpha(), 0);
    scene().send(command::CallBirds{});
    for (const auto& b : a.birds().birds())
        EXPECT_EQ(b->node->alpha(), 0); // also those that come meanwhile
    a.birds().setOverview(false);
    for (const auto& b : a.birds().birds())
        EXPECT_EQ(b->node->alpha(), 1);
}

TEST_F(FestiveSceneTest, TheTestCallBringsTheBirdsTheFireworksOrSantaOnceOnTheMainDisplay) {
    using Call = SceneSwitches::TestCall;
    testing::internal::CaptureStderr(); // the debug lines
    const struct {
        Call call;
        const char* value;
        bool birds, show, santa;
    } cases[] = {{Call::birds, "birds", true, false, false},
                 {Call::fireworks, "fireworks", false, true, false},
                 {Call::santa, "santa", false, false, true}};
    for (const auto& c : cases) {
        switches.debug = true;
        switches.testCall = c.call;
        for (const bool main : {false, true}) {
            santaFlights.clear();
            screen.moveLeft(main ? 0 : 1440);
            const std::shared_ptr<SnowScene> scene = makeScene();
            SnowSceneAccess s{*scene};
            s.addSurface(DriftKey::ofWindow(5), 200, 500, 300);
            const auto run = [&](double seconds) {
                for (double t = 0; t < seconds; t += 1.0 / 60) {
                    clock.advance(1.0 / 60);
                    scene->update(clock.media());
                }
            };
            run(2.4);
            EXPECT_TRUE(s.birds().birds().empty()) << c.value;
            EXPECT_FALSE(s.festive().fireworks()) << c.value;
            EXPECT_FALSE(santaFlights.current()) << c.value;
            run(0.2);
            EXPECT_EQ(!s.birds().birds().empty(), main && c.birds) << c.value << main;
            EXPECT_EQ(s.festive().fireworks() != nullptr, main && c.show) << c.value << main;
            EXPECT_EQ(santaFlights.current() != nullptr, main && c.santa) << c.value << main;
            // Santa's shooting star: the only thing beneath the festive root but a show.
            const std::size_t stars =
                s.festive().root()->children().size() - (s.festive().fireworks() ? 1 : 0);
            EXPECT_EQ(stars, main && c.santa ? 1u : 0u) << c.value << main;
            const std::size_t flock = s.birds().birds().size();
            santaFlights.clear();
            run(5); // once only
            EXPECT_LE(s.birds().birds().size(), flock);
            EXPECT_FALSE(santaFlights.current()) << c.value << main;
        }
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
} // namespace flurrin
