#include "scene/festive/Festive.h"

#include "FeatureContext.h"
#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/festive/FestiveCalendar.h"
#include "sprite/Scene.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

QDateTime local(int y, int mo, int d, int h, int mi, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(FestiveCalendar, EveningSlots) {
    const struct {
        QDateTime at;
        const char* slot; // null: no evening
    } cases[] = {
        {local(2025, 12, 24, 18, 59), nullptr},      {local(2025, 12, 24, 19, 0), "2025-12-24"},
        {local(2025, 12, 24, 23, 59), "2025-12-24"}, {local(2025, 12, 25, 5, 59), "2025-12-24"},
        {local(2025, 12, 25, 6, 0), nullptr},        {local(2024, 3, 1, 0, 30), "2024-02-29"},
        {local(2026, 1, 1, 0, 1), "2025-12-31"},
    };
    for (const auto& c : cases) {
        const std::optional<QString> slot = FestiveCalendar::eveningSlot(c.at);
        if (!c.slot)
            EXPECT_FALSE(slot) << c.at.toString().toStdString();
        else
            EXPECT_EQ(slot, QString::fromLatin1(c.slot)) << c.at.toString().toStdString();
    }
}

// A scene that runs the festive side on scripted wall time, so its actions run as in the real scene.
class FestiveTest : public ::testing::Test {
protected:
    FestiveTest() {
        seedSharedRandom(3);
        scene.addChild(festive.root());
    }

    void frame(double dt = 1.0 / 60) {
        t += dt;
        wall += dt;
        festive.step(frameOf(dt));
        scene.update(t);
    }
    // Runs past the next calendar check.
    void check() {
        for (int i = 0; i < 70; ++i)
            frame();
    }
    // The frame record of a frame `dt` after the last one, with the test's flags.
    SceneFrame frameOf(double dt) const {
        SceneFrame f;
        f.dt = dt;
        f.t = t;
        f.wall = wall;
        f.size = size;
        f.menuBottom = 875;
        f.mainDisplay = mainDisplay;
        f.desktopHidden = desktopHidden;
        f.garlandOnly = garlandOnly;
        return f;
    }
    void at(const QDateTime& when) { wall = static_cast<double>(when.toMSecsSinceEpoch()) / 1000; }

    test::ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json")};
    Settings settings{defaults};
    SeededRandomSource random{8};
    QSizeF size{1440, 900};
    Scene scene{size};
    test::ManualClock clock;
    test::FeatureContextParts parts;
    Festive festive{SceneContext{size, settings, random, {}, clock, {}, parts.workspaces, parts.switches}};
    double t = 0, wall = 0;
    bool mainDisplay = true;
    bool desktopHidden = false;
    bool garlandOnly = false;
};

TEST_F(FestiveTest, NewYearShowInTheFirstTwoMinutesOnceAYear) {
    settings.set(SettingKeys::eveningFireworks, QStringLiteral("2025-12-31"));
    settings.setFireworksYear(2025);
    at(local(2026, 1, 1, 0, 2, 0).addSecs(-2)); // 00:01:58, checked within a second and a bit
    check();
    ASSERT_TRUE(festive.fireworks());
    EXPECT_GT(festive.fireworks()->timeLeft(), 68);
    EXPECT_EQ(settings.fireworksYear(), 2026);

    // Restarted at 00:01: the year's show was given.
    Festive again(SceneContext{size, settings, random, {}, clock, {}, parts.workspaces, parts.switches});
    at(local(2026, 1, 1, 0, 1));
    again.step(frameOf(2));
    EXPECT_FALSE(again.fireworks());
}

TEST_F(FestiveTest, NewYearEndsAt0002) {
    settings.set(SettingKeys::eveningFireworks, QStringLiteral("2025-12-31"));
    settings.setFireworksYear(2025);
    at(local(2026, 1, 1, 0, 2, 0));
    check();
    EXPECT_FALSE(festive.fireworks());
    EXPECT_EQ(settings.fireworksYear(), 2025);
}

TEST_F(FestiveTest, NewYearDuringAnotherShowRecordsTheYearOnly) {
    settings.set(SettingKeys::eveningFireworks, QStringLiteral("2025-12-31"));
    festive.startFireworks();
    const FireworksPtr running = festive.fireworks();
    at(local(2026, 1, 1, 0, 0, 30));
    check();
    EXPECT_EQ(festive.fireworks(), running);
    EXPECT_LT(festive.fireworks()->timeLeft(), 25);
    EXPECT_EQ(settings.fireworksYear(), 2026);
}

TEST_F(FestiveTest, TheEveningShowWaitsForAVisibleDesktopAndComesOnce) {
    at(local(2025, 12, 24, 21, 15));
    desktopHidden = true;
    check();
    EXPECT_FALSE(festive.fireworks());
    EXPECT_TRUE(settings.value(SettingKeys::eveningFireworks).isEmpty());

    desktopHidden = false;
    check();
    ASSERT_TRUE(festive.fireworks());
    EXPECT_EQ(settings.value(SettingKeys::eveningFireworks), QStringLiteral("2025-12-24"));
    // The show ends and removes itself; the evening does not get a second one.
    for (int i = 0; i < 60 * 40; ++i)
        frame();
    EXPECT_FALSE(festive.fireworks());
    EXPECT_TRUE(festive.root()->children().empty());
    at(local(2025, 12, 25, 3, 0));
    check();
    EXPECT_FALSE(festive.fireworks());
}

TEST_F(FestiveTest, NoEveningShowInDaytimeOrWhileTheSnowIsPaused) {
    at(local(2025, 12, 24, 12, 0));
    check();
    EXPECT_FALSE(festive.fireworks());
    at(local(2025, 12, 24, 20, 0));
    garlandOnly = true;
    check();
    EXPECT_FALSE(festive.fireworks());
}

TEST_F(FestiveTest, OnlyTheMainDisplayRunsTheCalendarAndTheStarsButEveryOneHasItsGarland) {
    mainDisplay = false;
    settings.setGarland(true);
    at(local(2025, 12, 24, 20, 0));
    settings.setFireworksYear(0);
    for (int i = 0; i < 60 * 100; ++i)
        frame(1.0 / 30);
    EXPECT_FALSE(festive.fireworks());
    EXPECT_EQ(festive.stars().nextShoot(), 0);
    ASSERT_TRUE(festive.garland());
    EXPECT_DOUBLE_EQ(festive.garland()->alpha(), 1);
    EXPECT_EQ(festive.garland()->top(), 874);
    EXPECT_EQ(festive.root()->children().size(), 1u);
}

TEST_F(FestiveTest, ShootingStarsComeWhenDueWhileTheSettingIsOn) {
    at(local(2025, 12, 24, 12, 0));
    frame();
    const double first = festive.stars().nextShoot();
    EXPECT_GE(first, t + 40 - 1e-9);
    EXPECT_LE(first, t + 90);
    settings.setStars(false);
    while (t < first + 1)
        frame(0.05);
    EXPECT_TRUE(festive.root()->children().empty());
    EXPECT_EQ(festive.stars().nextShoot(), first); // frozen
    settings.setStars(true);
    frame();
    ASSERT_EQ(festive.root()->children().size(), 1u); // due at once
    EXPECT_GE(festive.stars().nextShoot(), t + 180 - 1e-9);
    // The streak shows for 0.6 s and is gone after 0.9 s.
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_TRUE(festive.root()->children().empty());
}

TEST_F(FestiveTest, TheGarlandFadesInAndOutFromWhereverItWas) {
    settings.setGarland(true);
    frame();
    const GarlandPtr g = festive.garland();
    ASSERT_TRUE(g);
    for (int i = 0; i < 45; ++i)
        frame();
    const double reached = g->alpha();
    EXPECT_GT(reached, 0.3);
    EXPECT_LT(reached, 0.7);
    settings.setGarland(false);
    frame();
    EXPECT_FALSE(festive.garland());
    EXPECT_NEAR(g->alpha(), reached, 0.03); // no jump
    for (int i = 0; i < 12; ++i)
        frame();
    EXPECT_NEAR(g->alpha(), reached * (1 - 0.2 / 0.8), 0.05);
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_EQ(g->parent(), nullptr);
    // Turned on again: a new garland, hooked where the panel is now.
    settings.setGarland(true);
    frame();
    EXPECT_NE(festive.garland(), g);
}

TEST_F(FestiveTest, GarlandOnlyKeepsTheGarlandAndFadesTheRest) {
    settings.setGarland(true);
    festive.startFireworks();
    for (int i = 0; i < 120; ++i)
        frame();
    festive.setGarlandOnly(true);
    garlandOnly = true;
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_DOUBLE_EQ(festive.garland()->alpha(), 1);
    EXPECT_DOUBLE_EQ(festive.fireworks()->alpha(), 0);
    festive.setGarlandOnly(false);
    garlandOnly = false;
    for (int i = 0; i < 60; ++i)
        frame();
    EXPECT_DOUBLE_EQ(festive.garland()->alpha(), 1);
    EXPECT_DOUBLE_EQ(festive.fireworks()->alpha(), 1);
}

} // namespace
} // namespace flurrin
