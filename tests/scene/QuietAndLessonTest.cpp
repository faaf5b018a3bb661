#include "desktop/Desktop.h"
#include "foundation/NotificationBus.h"
#include "platform/fake/FakeDesktop.h"
#include "scene/Lesson.h"
#include "scene/SnowInput.h"
#include "scene/SnowQuiet.h"
#include "support/ManualClock.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SnowQuietTest : public ::testing::Test {
protected:
    SnowQuietTest() { SnowQuiet::reset(); }
    ManualClock clock{1000, 100};
};

TEST_F(SnowQuietTest, ASecondPauseKeepsTheFirstStart) {
    SnowQuiet::set(true);
    clock.setWall(150);
    SnowQuiet::set(true);
    clock.setWall(200);
    SnowQuiet::set(false);
    EXPECT_EQ(SnowQuiet::measure(), 100);
    clock.setWall(260);
    SnowQuiet::set(false);
    EXPECT_EQ(SnowQuiet::measure(), 100) << "unpausing twice adds the interval once";
}

TEST_F(SnowQuietTest, MeasureIncludesTheRunningPauseAndNeverShrinks) {
    SnowQuiet::set(true);
    clock.setWall(112);
    SnowQuiet::set(false);
    clock.setWall(500);
    SnowQuiet::set(true);
    clock.setWall(530);
    EXPECT_EQ(SnowQuiet::measure(), 42);
    clock.setWall(400); // the clock went backwards
    EXPECT_EQ(SnowQuiet::measure(), 12);
    SnowQuiet::set(false);
    EXPECT_EQ(SnowQuiet::measure(), 12);
}

TEST(LessonTest, PostsTheIdOnTheLessonNotification) {
    std::vector<std::pair<QString, QString>> seen;
    QObject receiver;
    QObject::connect(&NotificationBus::shared(), &NotificationBus::posted, &receiver,
                     [&](const QString& name, const QString& object) { seen.emplace_back(name, object); });
    Lesson::post(Lesson::shake);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, QStringLiteral("ua.brisvane.velta.lesson"));
    EXPECT_EQ(seen[0].second, QStringLiteral("shake"));
}

TEST(SnowInputTest, ReadsThePointerAsItIsNow) {
    FakeDesktop desktop;
    DesktopScope scope(desktop.sources());
    PointerState state;
    state.position = QPoint(100, 800); // 100 px above the bottom of the 900 px screen
    state.buttons = MouseButton::primary;
    state.flags.set(Modifier::option);
    desktop.pointer->current = state;
    EXPECT_EQ(SnowInput::mouseLocation(), QPointF(100, 100));
    EXPECT_EQ(SnowInput::pressedMouseButtons(), MouseButton::primary);
    EXPECT_TRUE(SnowInput::flags().has(Modifier::option));
    desktop.pointer->current->buttons = 0;
    EXPECT_EQ(SnowInput::pressedMouseButtons(), 0) << "nothing is cached";
}

} // namespace
