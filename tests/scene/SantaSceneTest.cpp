#include "DriftFixture.h"
#include "SceneRig.h"
#include "scene/santa/SantaFeature.h"

#include <gtest/gtest.h>

namespace flurrin::test {
namespace {

// Santa as a feature of the real scene: launched by the command, flown over the main display, his
// presents landing on the scene's own drifts.
class SantaSceneTest : public DriftFixture {};

TEST_F(SantaSceneTest, CallSantaFliesOverTheMainDisplayAndPresentsLandOnTheDrifts) {
    SceneRig& rig = *this;
    rig.frame();
    SantaFeature& santa = rig.access().santa();
    EXPECT_GT(rig.santaFlights.nextAt(), rig.clock.media() + 60) << "the first flight is scheduled";
    EXPECT_TRUE(rig.scene().send(command::CallSanta{}));
    const std::shared_ptr<SantaFlight> f = rig.santaFlights.current();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->launcher, santa.flights().serial());
    EXPECT_GE(rig.santaFlights.nextAt(), rig.clock.media() + 1080);

    bool shown = false;
    for (int i = 0; i < 60 * 30 && rig.santaFlights.current(); ++i) {
        rig.frame();
        if (const SantaTeamPtr& team = santa.flights().santa()) {
            shown = true;
            EXPECT_TRUE(team->isDescendant(&rig.scene()));
        }
    }
    EXPECT_TRUE(shown);
    EXPECT_FALSE(rig.santaFlights.current()) << "the flight ended";
    for (int i = 0; i < 60 * 3; ++i)
        rig.frame();
    // Whatever fell lies on the ground drift of this scene.
    const SurfacePtr ground = rig.access().drifts().find(DriftKey::ground());
    ASSERT_TRUE(ground);
    EXPECT_EQ(static_cast<std::size_t>(f->giftsDone[0]), santa.presents().gifts().size());
    EXPECT_GE(santa.presents().gifts().size(), 1u) << f->legs[0].giftAts.front();
    for (const auto& g : santa.presents().gifts())
        EXPECT_EQ(g->surface.lock(), ground);
}

TEST(SantaScene, AnotherDisplayNeitherSchedulesNorLaunches) {
    SceneRig rig;
    rig.screen = QRectF(1440, 0, 1440, 900);
    rig.visible = QRectF(1440, 0, 1440, 875);
    for (int i = 0; i < 10; ++i)
        rig.frame();
    EXPECT_EQ(rig.santaFlights.nextAt(), 0);
    rig.scene().send(command::CallSanta{});
    EXPECT_FALSE(rig.santaFlights.current());
}

TEST_F(SantaSceneTest, SleepRemovesTheTeamAndTheDiagnosticLineNamesIt) {
    SceneRig& rig = *this;
    rig.frame();
    rig.scene().send(command::CallSanta{});
    for (int i = 0; i < 60 * 3; ++i)
        rig.frame();
    SantaFeature& santa = rig.access().santa();
    const SantaTeamPtr team = santa.flights().santa();
    ASSERT_TRUE(team);
    EXPECT_TRUE(santa.busy());
    EXPECT_TRUE(
        santa.debugSegment().state.startsWith(QStringLiteral("santa %1@").arg(santa.flights().santaID())));
    rig.scene().willSleep();
    EXPECT_EQ(team->parent(), nullptr);
    EXPECT_EQ(santa.debugSegment().state, QStringLiteral("santa -"));
}

} // namespace
} // namespace flurrin::test
