#include "ShellFixture.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class PauseControlTest : public ShellTest {};

TEST_F(PauseControlTest, ApplyPauseTransitionTable) {
    struct Case {
        const char* name;
        bool paused;
        bool garland;
        std::optional<PauseReason> reason;
        bool garlandOnly;
        bool hidden;
        QString tip;
    };
    const QString snowing = L(u"Flurrin — сніг іде");
    const QString paused = L(u"Flurrin — пауза");
    const std::vector<Case> cases = {
        {"snowing", false, false, std::nullopt, false, false, snowing},
        {"snowing, garland on", false, true, std::nullopt, false, false, snowing},
        {"paused", true, false, std::nullopt, false, true, paused},
        {"paused, garland on", true, true, std::nullopt, true, false, paused},
        {"paused, garland on, smart reason", true, true, PauseReason::call, false, true, paused},
        {"smart reason", false, false, PauseReason::battery, false, true,
         L(u"Flurrin — сніг сховався: %@", {L(u"мало заряду")})},
    };
    for (const Case& c : cases) {
        for (const bool startHidden : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (startHidden ? ", from hidden" : ", from shown"));
            Shell s;
            s.settings.setPaused(startHidden);
            s.launch();
            s.scheduler->advance(2);
            FakeOverlay& o = s.overlay(0);
            ASSERT_EQ(s.delegate->pause().hidden(), startHidden);
            const int gen = s.delegate->pause().fadeGen();

            s.settings.setPaused(c.paused);
            s.settings.setGarland(c.garland);
            s.smart->current = c.reason;
            s.delegate->applyPause();

            EXPECT_EQ(o.garlandOnly, c.garlandOnly);
            EXPECT_EQ(s.delegate->pause().hidden(), c.hidden);
            EXPECT_EQ(s.delegate->pause().fadeGen(), gen + 1);
            EXPECT_EQ(s.status->greyed, c.hidden);
            EXPECT_EQ(s.status->toolTip, c.tip);
            // Only the hand pause counts as quiet time.
            s.clock.advance(10);
            EXPECT_NEAR(SnowQuiet::measure(), c.paused ? 10 : 0, 1e-6) << "quiet time";
            SnowQuiet::reset();

            if (c.hidden == startHidden) {
                EXPECT_FALSE(o.fade.has_value()) << "no fade without a change";
            } else if (c.hidden) {
                ASSERT_TRUE(o.fade.has_value());
                EXPECT_EQ(o.fade->to, 0);
                EXPECT_EQ(o.fade->seconds, 1.1);
                EXPECT_EQ(o.fade->curve, FadeCurve::easeInEaseOut);
                EXPECT_FALSE(o.paused) << "the visible snow keeps moving while it fades";
                o.finishFade();
                s.scheduler->advance(1.1);
                EXPECT_TRUE(o.paused);
                EXPECT_FALSE(s.delegate->overlays().holdsActivity());
            } else {
                ASSERT_TRUE(o.fade.has_value());
                EXPECT_EQ(o.alpha(), 0);
                EXPECT_EQ(o.fade->to, 1);
                EXPECT_EQ(o.fade->seconds, 1.3);
                EXPECT_EQ(o.fade->curve, FadeCurve::easeOut);
                EXPECT_FALSE(o.paused);
                EXPECT_TRUE(s.delegate->overlays().holdsActivity());
                s.scheduler->advance(1.3);
                EXPECT_EQ(o.alpha(), 1);
            }
        }
    }
}

TEST_F(PauseControlTest, NewestChangeWinsOverAnEarlierFadesCompletion) {
    Shell s;
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.delegate->togglePause(); // pause: fade out
    s.scheduler->advance(0.5);
    s.delegate->togglePause(); // resume within 1.1 s
    EXPECT_EQ(o.alpha(), 0) << "the resume starts from transparent";
    s.scheduler->advance(0.7); // the fade-out's completion time passes
    EXPECT_FALSE(o.paused) << "the stale fade-out completion must not pause the view";
    s.scheduler->advance(0.7);
    EXPECT_EQ(o.alpha(), 1);

    // A call without a change while a fade-out runs: the fade goes on to transparent.
    s.delegate->togglePause();
    s.scheduler->advance(0.3);
    s.delegate->applyPause();
    ASSERT_TRUE(o.fade.has_value());
    EXPECT_EQ(o.fade->to, 0);
}

TEST_F(PauseControlTest, FadeInCompletionDoesNotRaiseHiddenSnow) {
    Shell s;
    s.settings.setPaused(true);
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.delegate->togglePause(); // resume: fade in
    s.scheduler->advance(0.2);
    s.delegate->togglePause(); // pause again
    o.finishFade();
    s.scheduler->advance(2);
    EXPECT_EQ(o.alpha(), 0);
    EXPECT_TRUE(o.paused);
}

TEST_F(PauseControlTest, ToggleFlipsTheSettingAndPostsThePauseLessonEachTime) {
    Shell s;
    s.launch();
    QStringList lessons;
    QObject::connect(&NotificationBus::shared(), &NotificationBus::posted,
                     [&](const QString& name, const QString& obj) {
                         if (name == NotificationBus::lesson) lessons << obj;
                     });
    s.hotKeyHandler();
    EXPECT_TRUE(s.settings.paused());
    s.hotKeyHandler();
    EXPECT_FALSE(s.settings.paused());
    EXPECT_EQ(lessons, (QStringList{QStringLiteral("pause"), QStringLiteral("pause")}));
    QObject::disconnect(&NotificationBus::shared(), &NotificationBus::posted, nullptr, nullptr);
}

TEST_F(PauseControlTest, SmartPauseChangeAppliesThePause) {
    Shell s;
    s.launch();
    s.smart->setReason(PauseReason::video);
    EXPECT_TRUE(s.delegate->pause().hidden());
    s.smart->setReason(std::nullopt);
    EXPECT_FALSE(s.delegate->pause().hidden());
}

TEST_F(PauseControlTest, OffSpaceOverlaysPauseAtOnceAndComeBackOpaque) {
    Shell s;
    s.settings.setLayer(4);
    s.launch();
    FakeOverlay& here = s.overlay(0);
    // The user goes to another workspace: a new overlay there.
    here.onActiveSpace = false;
    here.visible = false;
    s.events->handlers.spaceChanged();
    ASSERT_EQ(s.delegate->overlays().list().size(), 2u);
    FakeOverlay& there = s.overlay(1);
    s.scheduler->advance(0.2);
    EXPECT_TRUE(here.paused) << "the view of a workspace the user left sleeps";
    EXPECT_EQ(here.sleepNotices, 1);

    s.delegate->togglePause();
    EXPECT_TRUE(here.paused);
    EXPECT_FALSE(there.paused);
    s.scheduler->advance(1.2);
    EXPECT_TRUE(there.paused);

    s.delegate->togglePause();
    EXPECT_EQ(here.alpha(), 1) << "off-workspace panels are opaque at once";
    EXPECT_EQ(there.alpha(), 0);
    EXPECT_TRUE(here.paused) << "still asleep: it cannot be seen";
    EXPECT_FALSE(there.paused);
}

TEST_F(PauseControlTest, NoCompositorNoOverlaysAndTheTooltipSaysWhy) {
    Shell s;
    s.factory->compositor = false;
    s.launch();
    EXPECT_TRUE(s.delegate->overlays().list().empty());
    EXPECT_TRUE(s.status->greyed);
    EXPECT_EQ(s.status->toolTip, L(u"Flurrin — сніг не видно: немає композитора вікон"));
    // A compositing manager starts: the overlays come.
    s.factory->compositor = true;
    s.events->handlers.compositorChanged();
    EXPECT_EQ(s.delegate->overlays().list().size(), 1u);
    EXPECT_FALSE(s.status->greyed);
}

TEST_F(PauseControlTest, AlphaGuardRestoresOnlyShownSnowAfterTheQuietTime) {
    Shell s;
    s.launch();
    FakeOverlay& o = s.overlay(0);
    o.currentAlpha = 0.5;
    s.scheduler->advance(3);
    EXPECT_EQ(o.alpha(), 1);
    o.currentAlpha = 0.995;
    s.scheduler->advance(3);
    EXPECT_EQ(o.alpha(), 0.995);

    s.delegate->togglePause();
    o.currentAlpha = 0.3;
    s.scheduler->advance(9);
    EXPECT_EQ(o.alpha(), 0.3);
}

} // namespace
