#include "ui/guide/WelcomeWindow.h"

#include "foundation/NotificationBus.h"
#include "scene/Lesson.h"
#include "shell/fake/FakeScheduler.h"
#include "ui/UiFixture.h"
#include "ui/VeltaModel.h"
#include "ui/guide/GuideView.h"
#include "ui/guide/PageDots.h"
#include "ui/kit/GoldButton.h"
#include "ui/kit/PlainButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class WelcomeWindowTest : public ::testing::Test {
protected:
    UiFakes f;
    FakeScheduler scheduler;
    VeltaModel m{f.services(), f.finder()};
    WelcomeWindow welcome{m, scheduler};
    int docks = 0;

    void show(int page) {
        welcome.show(true, page, [this] { ++docks; });
    }
    // Windows dropped by a finished guide go once the event loop turns.
    static void sweep() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void TearDown() override {
        if (welcome.window()) welcome.window()->close();
        sweep();
    }
};

TEST_F(WelcomeWindowTest, ShowingTwiceKeepsOneWindowAtItsFirstPage) {
    EXPECT_FALSE(welcome.isOpen());
    show(2);
    ASSERT_TRUE(welcome.isOpen());
    QWidget* window = welcome.window();
    EXPECT_EQ(window->size(), QSize(700, 610));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    show(4);
    EXPECT_EQ(welcome.window(), window);
    EXPECT_EQ(welcome.view()->page(), 2);
}

TEST_F(WelcomeWindowTest, TheStartPageIsClamped) {
    show(9);
    EXPECT_EQ(welcome.view()->page(), 5);
    EXPECT_TRUE(welcome.view()->showDockButton());
    welcome.view()->nextButton()->click();
    show(-3);
    EXPECT_EQ(welcome.view()->page(), 0);
}

TEST_F(WelcomeWindowTest, ClosingWithTheWindowButtonKeepsThePageAndTheTicks) {
    show(0);
    QPointer<GuideView> view = welcome.view();
    welcome.view()->nextButton()->click();
    NotificationBus::shared().post(NotificationBus::lesson, Lesson::shake);
    welcome.window()->close();
    sweep();
    EXPECT_FALSE(welcome.isOpen());
    ASSERT_TRUE(welcome.window()) << "kept while the guide is under way";

    show(0);
    EXPECT_TRUE(welcome.isOpen());
    EXPECT_EQ(welcome.view(), view.data());
    EXPECT_EQ(welcome.view()->page(), 1);
    EXPECT_TRUE(welcome.view()->done().contains(Lesson::shake));
}

TEST_F(WelcomeWindowTest, FinishingHandsOverToTheShellAndTheNextGuideStartsAfresh) {
    show(3);
    NotificationBus::shared().post(NotificationBus::lesson, Lesson::pause);
    QPointer<QWidget> window = welcome.window();
    welcome.view()->skipButton()->click();
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(welcome.view(), nullptr);
    EXPECT_FALSE(welcome.isOpen());
    EXPECT_EQ(f.shell.count("startSnowFromGuide"), 1);
    sweep();
    EXPECT_TRUE(window.isNull()) << "the finished window is gone";

    show(0);
    EXPECT_EQ(welcome.view()->page(), 0);
    EXPECT_TRUE(welcome.view()->done().isEmpty());

    // Without the shell, finishing only closes the guide.
    f.shellPresent = false;
    QTest::mouseClick(welcome.view()->dots(), Qt::LeftButton, {},
                      welcome.view()->dots()->dotRect(5).center().toPoint());
    welcome.view()->nextButton()->click();
    EXPECT_EQ(welcome.window(), nullptr);
    EXPECT_EQ(f.shell.count("startSnowFromGuide"), 1);
}

TEST_F(WelcomeWindowTest, OpeningTheGuideSwitchesPausedSnowOnOnce) {
    f.settings.setPaused(true);
    show(0);
    EXPECT_FALSE(f.settings.paused());
    EXPECT_EQ(f.shell.count("applyPause"), 1);
    EXPECT_TRUE(m.snowing());

    f.settings.setPaused(true);
    show(0);
    EXPECT_TRUE(f.settings.paused()) << "an open guide is only brought to the front";
    EXPECT_EQ(f.shell.count("applyPause"), 1);
}

TEST_F(WelcomeWindowTest, TheViewAsksForTheDriftOnItsOwnWindow) {
    show(1);
    const auto number = std::to_string(static_cast<int>(welcome.window()->winId()));
    EXPECT_EQ(f.shell.count("prefillLesson(" + number + ")"), 1) << "on showing";
    scheduler.advance(0.3);
    EXPECT_EQ(f.shell.count("prefillLesson(" + number + ")"), 2);
    welcome.view()->skipButton()->click();
    sweep();
    EXPECT_EQ(scheduler.pendingCount(), 0u) << "the retries end with the window";
    f.shell.calls.clear();
    scheduler.advance(60);
    EXPECT_TRUE(f.shell.calls.empty());
}

} // namespace
