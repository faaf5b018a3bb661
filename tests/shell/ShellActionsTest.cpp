#include "ShellFixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class ShellActionsTest : public ShellTest {};

bool isSanta(const SceneCommand& c) {
    return std::holds_alternative<command::CallSanta>(c);
}

TEST_F(ShellActionsTest, MainSceneCommandWaitsForThePausedSnowToComeBack) {
    Shell s;
    s.settings.setPaused(true);
    s.launch();
    FakeOverlay& o = s.overlay(0);
    s.delegate->actions().callSanta();
    EXPECT_FALSE(s.settings.paused());
    EXPECT_FALSE(s.delegate->pause().hidden()) << "the snow fades back in";
    s.scheduler->advance(0.5);
    EXPECT_TRUE(o.sceneCommands.empty());
    s.scheduler->advance(0.1);
    ASSERT_EQ(o.sceneCommands.size(), 1u);
    EXPECT_TRUE(isSanta(o.sceneCommands[0]));

    // Not paused: the next turn of the loop, never synchronously.
    s.delegate->actions().fireworksNow();
    EXPECT_EQ(o.sceneCommands.size(), 1u);
    s.scheduler->advance(0);
    ASSERT_EQ(o.sceneCommands.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<command::FireworksNow>(o.sceneCommands[1]));
}

TEST_F(ShellActionsTest, MainScenePrefersThePrimaryDisplayOnTheActiveWorkspace) {
    Shell s(2);
    s.launch();
    FakeOverlay& primary = s.overlay(0);
    FakeOverlay& second = s.overlay(1);
    primary.onActiveSpace = false;
    s.delegate->actions().callBirds();
    s.scheduler->advance(0);
    EXPECT_TRUE(primary.sceneCommands.empty());
    EXPECT_EQ(second.sceneCommands.size(), 1u) << "the first overlay on the active workspace";

    primary.onActiveSpace = true;
    s.delegate->actions().callBirds();
    s.scheduler->advance(0);
    EXPECT_EQ(primary.sceneCommands.size(), 1u);

    // Nowhere on the active workspace: the first overlay.
    primary.onActiveSpace = second.onActiveSpace = false;
    s.delegate->actions().callBirds();
    s.scheduler->advance(0);
    EXPECT_EQ(primary.sceneCommands.size(), 2u);
}

TEST_F(ShellActionsTest, LessonsAskEveryScene) {
    Shell s(2);
    s.launch();
    FakeOverlay& a = s.overlay(0);
    FakeOverlay& b = s.overlay(1);
    a.carriesOut = false;
    EXPECT_TRUE(s.delegate->actions().prefillLesson(77));
    EXPECT_EQ(a.sceneCommands.size(), 1u) << "asked although it holds no such window";
    EXPECT_EQ(b.sceneCommands.size(), 1u);
    b.carriesOut = false;
    EXPECT_FALSE(s.delegate->actions().prefillLesson(77));

    s.delegate->actions().flurryLesson(77);
    const auto* flurry = std::get_if<command::Flurry>(&b.sceneCommands.back());
    ASSERT_NE(flurry, nullptr);
    EXPECT_EQ(flurry->windowNumber, 77);
    EXPECT_EQ(flurry->count, 260);

    s.delegate->actions().shovel();
    EXPECT_TRUE(std::holds_alternative<command::ClearAll>(a.sceneCommands.back()));
    EXPECT_TRUE(std::holds_alternative<command::ClearAll>(b.sceneCommands.back()));
}

TEST_F(ShellActionsTest, CityPromptAndRealWeather) {
    const QString berlin = QStringLiteral("Berlin");
    {
        SCOPED_TRACE("switching on without a city asks; cancelling switches off again");
        Shell s;
        s.delegate->actions().toggleRealWeather();
        EXPECT_EQ(s.dialogs->cityQuestions, 1);
        EXPECT_FALSE(s.settings.realWeather());
        EXPECT_EQ(s.weather.refreshes, 0);
    }
    {
        SCOPED_TRACE("only blanks saved: nothing changes and nothing is looked up");
        Shell s;
        s.dialogs->cityAnswer = QStringLiteral("  \t ");
        s.delegate->actions().toggleRealWeather();
        EXPECT_TRUE(s.weather.searched.isEmpty());
        EXPECT_TRUE(s.settings.realWeather());
    }
    {
        SCOPED_TRACE("a miss is shown with the text tried; without a city real weather goes off");
        Shell s;
        s.dialogs->cityAnswer = QStringLiteral(" Atlantis ");
        s.delegate->actions().toggleRealWeather();
        EXPECT_EQ(s.weather.searched, QStringList{QStringLiteral("Atlantis")});
        EXPECT_EQ(s.dialogs->alerts, QStringList{L(u"Не знайдено «%@»", {QStringLiteral("Atlantis")})});
        EXPECT_FALSE(s.settings.realWeather());
    }
    {
        SCOPED_TRACE("a superseded search says nothing");
        Shell s;
        s.settings.setCityName(berlin);
        s.dialogs->cityAnswer = QStringLiteral("Paris");
        s.weather.answer = CitySearch{CitySearch::Outcome::superseded, {}};
        s.delegate->actions().askCity();
        EXPECT_TRUE(s.dialogs->alerts.isEmpty());
    }
    {
        SCOPED_TRACE("with a stored city: no prompt, a refresh");
        Shell s;
        s.settings.setCityName(berlin);
        s.delegate->actions().toggleRealWeather();
        EXPECT_EQ(s.dialogs->cityQuestions, 0);
        EXPECT_EQ(s.weather.refreshes, 1);
        EXPECT_TRUE(s.settings.realWeather());
    }
}

TEST_F(ShellActionsTest, SwitchesAndTheSmartPausesTexts) {
    Shell s;
    s.launch();
    ShellActions& a = s.delegate->actions();

    s.loginItem.failure = QStringLiteral("read-only folder");
    a.toggleLogin();
    EXPECT_EQ(s.dialogs->alerts, QStringList{L(u"Не вдалося змінити автозапуск")});
    s.loginItem.failure.reset();
    a.toggleLogin();
    EXPECT_TRUE(s.loginItem.enabled);

    const int checks = s.smart->checks;
    a.toggleSmart();
    EXPECT_FALSE(s.settings.smartPause());
    EXPECT_EQ(s.smart->checks, checks + 1);

    EXPECT_EQ(a.smartHeadline(), std::nullopt);
    EXPECT_EQ(a.smartComesBack(), L(u"Повернеться сам, щойно це закінчиться."));
    s.smart->setReason(PauseReason::battery);
    EXPECT_EQ(a.smartHeadline(), L(u"Мало заряду — сніг сховався, щоб берегти батарею"));
    EXPECT_EQ(a.smartComesBack(), L(u"Повернеться сам, коли підключите зарядку."));
    a.showSnowAnyway();
    EXPECT_EQ(a.smartReason(), std::nullopt);
    EXPECT_FALSE(s.delegate->pause().hidden());

    s.settings.setPaused(true);
    a.startSnowFromGuide();
    EXPECT_FALSE(s.settings.paused());
    EXPECT_TRUE(s.defaults.boolValue(QStringLiteral("guideSeen")));
}

TEST_F(ShellActionsTest, NewYearCountdownAcrossYearsAndDaylightSaving) {
    const QTimeZone kyiv("Europe/Kyiv");
    ASSERT_TRUE(kyiv.isValid());
    const auto at = [&](int y, int m, int d, int h = 12, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), kyiv);
    };
    const QString happy = L(u"З Новим роком! 🎄");
    const QString tomorrow = L(u"Новий рік уже завтра! 🎆");
    struct Case {
        QDateTime now;
        QString expected;
    };
    const std::vector<Case> cases = {
        {at(2026, 12, 31, 0, 5), tomorrow},
        {at(2026, 12, 31, 23, 59), tomorrow},
        {at(2026, 12, 30), newYearCountdown(2)},
        {at(2027, 1, 1, 0, 0), happy},
        {at(2027, 1, 7, 23, 59), happy},
        {at(2027, 1, 8), newYearCountdown(358)},
        {at(2028, 1, 8), newYearCountdown(359)}, // a leap year
        // The days on which the clocks change count whole.
        {at(2027, 3, 28, 23, 30), newYearCountdown(279)},
        {at(2027, 10, 31, 0, 30), newYearCountdown(62)},
        {at(2027, 10, 31, 23, 30), newYearCountdown(62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ShellActions::newYearCountdown(c.now), c.expected);
    }
}

} // namespace
