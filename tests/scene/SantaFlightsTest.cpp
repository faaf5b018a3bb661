#include "SantaRig.h"
#include "scene/santa/SantaTeam.h"

#include <gtest/gtest.h>

namespace flurrin::test {
namespace {

// A flight made by hand: one leg from the left whose presents fall at `fractions`.
std::shared_ptr<SantaFlight> handMade(SantaRig& r, std::vector<double> fractions, bool fromLeft = true,
                                      std::vector<int> route = {}, int legs = 1) {
    std::vector<SantaFlight::Leg> shapes(static_cast<std::size_t>(legs),
                                         {500, 500, 0, 0, 1, 0, 0.5, fractions});
    auto f = r.plan.makeFlight(1000, fromLeft, std::move(route), r.santa.serial(), std::move(shapes), 200,
                               1440, SantaTeam::length);
    r.plan.start(f);
    r.plan.scheduleNext(false, 1000);
    return f;
}

// The time at which flight `f` is at `fraction` of leg 0.
double when(const SantaFlight& f, double fraction) {
    return f.start + fraction * f.legLength() / f.flySpeed;
}

class SantaFlightsTest : public ::testing::Test {
protected:
    // Runs frames of `rig` from `from` for `seconds`.
    double run(SantaRig& r, double from, double seconds, double dt = 1.0 / 60) {
        double t = from;
        for (; t < from + seconds - 1e-9; t += dt)
            r.step(r.frame(t, dt));
        return t;
    }
    SantaRig rig;
};

TEST_F(SantaFlightsTest, TheFirstFlightIsDueSeventyToHundredTenSecondsAfterStart) {
    rig.step(rig.frame(1000));
    EXPECT_GE(rig.plan.nextAt(), 1070);
    EXPECT_LE(rig.plan.nextAt(), 1110);
    EXPECT_FALSE(rig.plan.current());
    double t = 1000;
    while (!rig.plan.current() && t < 1111)
        rig.step(rig.frame(t += 0.25));
    ASSERT_TRUE(rig.plan.current());
    EXPECT_GE(t, 1070);
    EXPECT_EQ(rig.plan.current()->launcher, rig.santa.serial());
    // The next is due 18 to 32 minutes after this launch.
    const double launched = rig.plan.current()->start;
    EXPECT_GE(rig.plan.nextAt(), launched + 1080);
    EXPECT_LE(rig.plan.nextAt(), launched + 1920);
}

TEST_F(SantaFlightsTest, OnlyTheMainDisplaysSceneLaunchesOrShows) {
    SceneFrame f = rig.frame(1000);
    f.mainDisplay = false;
    rig.santa.step(f);
    EXPECT_EQ(rig.plan.nextAt(), 0);
    EXPECT_FALSE(rig.santa.launchSanta(true, 1000));
    EXPECT_FALSE(rig.plan.current());

    // A flight launched elsewhere is not shown either.
    rig.step(rig.frame(1000));
    ASSERT_TRUE(rig.santa.launchSanta(true, 1000));
    f = rig.frame(1003);
    f.mainDisplay = false;
    rig.santa.step(f);
    EXPECT_FALSE(rig.santa.santa());
}

TEST_F(SantaFlightsTest, TheSettingStopsNewFlightsButNotOneInTheAir) {
    rig.settings.setSanta(false);
    rig.step(rig.frame(1000));
    run(rig, 1000, 200, 0.5);
    EXPECT_FALSE(rig.plan.current()) << "due, but off";
    rig.settings.setSanta(true);
    rig.step(rig.frame(1200));
    ASSERT_TRUE(rig.plan.current()) << "the next frame after turning it on";
    rig.settings.setSanta(false);
    const int id = rig.plan.current()->id;
    rig.step(rig.frame(1205));
    ASSERT_TRUE(rig.plan.current());
    EXPECT_EQ(rig.plan.current()->id, id);
}

TEST_F(SantaFlightsTest, ALaunchByHandReplacesTheFlightAndPostponesTheNext) {
    rig.step(rig.frame(1000));
    ASSERT_TRUE(rig.santa.launchSanta(false, 1000));
    const int first = rig.plan.current()->id;
    EXPECT_FALSE(rig.santa.launchSanta(false, 1005)) << "one at a time";
    EXPECT_EQ(rig.plan.current()->id, first);
    ASSERT_TRUE(rig.santa.launchSanta(true, 1600)); // minute 10
    EXPECT_EQ(rig.plan.current()->id, first + 1);
    EXPECT_GE(rig.plan.nextAt(), 1600 + 1080);
    EXPECT_LE(rig.plan.nextAt(), 1600 + 1920);
}

TEST_F(SantaFlightsTest, AFlightCrossesTheDisplayDropsPresentsAndEnds) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    rig.step(rig.frame(1000));
    ASSERT_TRUE(rig.santa.launchSanta(false, 1000));
    EXPECT_TRUE(rig.plan.current()->route.empty()) << "no workspace known";
    ASSERT_EQ(rig.plan.current()->legs.size(), 1u);
    const std::shared_ptr<SantaFlight> f = handMade(rig, {0.3, 0.5});
    double t = 1000;
    double raised = 0;
    SantaTeamPtr team;
    while (rig.plan.current() && t < 1000 + 60) {
        t += 1.0 / 60;
        rig.step(rig.frame(t));
        if (!rig.santa.santa()) continue;
        team = rig.santa.santa();
        EXPECT_EQ(rig.santa.santaID(), f->id);
        const double d = (t - f->start) * f->flySpeed;
        EXPECT_NEAR(team->position().x(), f->xInLeg(d, 0), 1e-6);
        EXPECT_NEAR(team->position().y(), f->y(d) + 4 * std::sin(2.1 * (t - f->start)), 1e-6);
        EXPECT_LE(std::abs(team->zRotation()), 0.3 + 0.01 + 1e-9);
        raised = std::max(raised, team->armRaise);
        EXPECT_EQ(team->trail->targetNode(), rig.layer);
    }
    EXPECT_FALSE(rig.plan.current()) << "cleared once past its total distance";
    EXPECT_NEAR((t - f->start) * f->flySpeed, f->total(), f->flySpeed / 60 + 1e-6);
    EXPECT_DOUBLE_EQ(raised, 1) << "the arm waved";
    EXPECT_FALSE(rig.santa.santa());
    ASSERT_TRUE(team);
    EXPECT_TRUE(team->sleighNode().isHidden());
    EXPECT_EQ(team->trail->particleBirthRate, 0);
    EXPECT_EQ(team->parent(), rig.layer.get()) << "its sparkles fade first";
    run(rig, t, 2.1);
    EXPECT_EQ(team->parent(), nullptr);
    EXPECT_EQ(rig.presents.gifts().size(), 2u);
    EXPECT_EQ(f->giftsDone[0], 2);
}

TEST_F(SantaFlightsTest, PresentsNearTheFarEdgeFallStraightDown) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    const auto f = handMade(rig, {0.3, 0.62});
    const double t = run(rig, 1000, when(*f, 0.31) - 1000);
    ASSERT_EQ(rig.presents.gifts().size(), 1u);
    EXPECT_GT(rig.presents.gifts()[0]->v.dx, 0.2 * 200) << "carried along while it falls";
    run(rig, t, when(*f, 0.63) - t);
    ASSERT_EQ(rig.presents.gifts().size(), 2u);
    ASSERT_FALSE(rig.presents.gifts()[1]->surface.lock()) << "still falling";
    EXPECT_EQ(rig.presents.gifts()[1]->v.dx, 0) << "less than 0.15 of the width ahead";
}

TEST_F(SantaFlightsTest, NoPresentsWhileTheWorkspaceSlides) {
    rig.drifts.add(DriftKey::ground(), 0, 0, 1440);
    const auto f = handMade(rig, {0.3});
    double t = 1000;
    for (; t < when(*f, 0.5); t += 1.0 / 60) {
        SceneFrame fr = rig.frame(t);
        fr.ownFrame = QRectF(-300, 0, 1440, 900);
        rig.step(fr);
    }
    EXPECT_TRUE(rig.presents.gifts().empty());
    rig.step(rig.frame(t));
    EXPECT_EQ(rig.presents.gifts().size(), 1u) << "as soon as it sits still";
}

TEST_F(SantaFlightsTest, WithoutARouteOnlyTheLaunchingSceneShowsTheFlight) {
    SantaRig other; // another main-display scene, on the same plan
    SantaFlights second(other.layer, rig.plan, other.settings, other.random, other.presents,
                        other.workspaces);
    const auto f = handMade(rig, {0.5});
    run(rig, 1000, 3);
    second.step(rig.frame(1003));
    EXPECT_TRUE(rig.santa.santa());
    EXPECT_FALSE(second.santa());
    EXPECT_NE(second.serial(), rig.santa.serial());
}

TEST_F(SantaFlightsTest, EachWorkspaceShowsItsOwnLegOfARoute) {
    // From the right over workspaces 13, 12, 11: the scene of 12 shows leg 1.
    rig.space = 12;
    const auto f = handMade(rig, {0.5}, false, {13, 12, 11}, 3);
    const double t = f->start + (f->legLength() * 1.3) / f->flySpeed;
    rig.step(rig.frame(t));
    ASSERT_TRUE(rig.santa.santa());
    const double d = (t - f->start) * f->flySpeed;
    EXPECT_NEAR(rig.santa.santa()->position().x(), f->anchorX(d) + 1440, 1e-6);
    EXPECT_GT(rig.santa.santa()->position().x(), 0);
    EXPECT_LT(rig.santa.santa()->position().x(), 1440);

    // A workspace off the route, or not known, shows nothing.
    for (const std::optional<int> space : {std::optional<int>(14), std::optional<int>()}) {
        rig.space = space;
        rig.step(rig.frame(t + 0.1));
        EXPECT_FALSE(rig.santa.santa());
    }
}

TEST_F(SantaFlightsTest, RoutesFollowTheWorkspacesAndTheDirectionSwitch) {
    SantaRig right(true);
    right.workspaces.order = std::vector<int>{11, 12, 13, 14, 15};
    right.space = 11;
    right.step(right.frame(1000));
    ASSERT_TRUE(right.santa.launchSanta(true, 1000));
    EXPECT_EQ(right.plan.current()->route, (std::vector<int>{11, 12, 13, 14}));
    EXPECT_EQ(right.plan.current()->legs.size(), 4u);
    EXPECT_EQ(right.workspaces.asked, QRectF(0, 0, 1440, 900));

    SantaRig left(false);
    left.workspaces.order = right.workspaces.order;
    left.space = 15;
    left.step(left.frame(1001));
    ASSERT_TRUE(left.santa.launchSanta(true, 1001));
    EXPECT_FALSE(left.plan.current()->fromLeft);
    EXPECT_EQ(left.plan.current()->route, (std::vector<int>{15, 14, 13, 12}));
}

TEST_F(SantaFlightsTest, BeforeTheSceneKnowsItsWorkspaceTheRouteAsksTheWorkspaces) {
    SantaRig right(true);
    right.workspaces.order = std::vector<int>{11, 12, 13, 14, 15};
    right.workspaces.windowSpaces[7] = 12; // the overlay's window
    right.step(right.frame(1000));         // the workspace watch has not answered yet
    ASSERT_TRUE(right.santa.launchSanta(true, 1000));
    EXPECT_EQ(right.plan.current()->route, (std::vector<int>{12, 13, 14, 15}));

    SantaRig unknown(true);
    unknown.workspaces.order = right.workspaces.order;
    unknown.step(unknown.frame(1000));
    ASSERT_TRUE(unknown.santa.launchSanta(true, 1000));
    EXPECT_TRUE(unknown.plan.current()->route.empty()) << "no answer: the launcher's leg alone";
}

TEST_F(SantaFlightsTest, SleepRemovesTheTeamAtOnceAndSkipsTheStep) {
    handMade(rig, {0.5});
    run(rig, 1000, 3);
    const SantaTeamPtr team = rig.santa.santa();
    ASSERT_TRUE(team);
    rig.santa.willSleep();
    EXPECT_EQ(team->parent(), nullptr);
    SceneFrame f = rig.frame(1004);
    f.asleep = true;
    rig.santa.step(f);
    EXPECT_FALSE(rig.santa.santa());
    rig.step(rig.frame(1005));
    EXPECT_TRUE(rig.santa.santa()) << "the flight goes on when it wakes";
}

} // namespace
} // namespace flurrin::test
