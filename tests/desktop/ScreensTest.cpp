#include "desktop/Screens.h"

#include "desktop/Desktop.h"
#include "desktop/PointerInput.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

struct PrimaryCase {
    const char* name;
    QRect primary; // on the root window
    QRect window;  // on the root window
    QRectF global; // expected
};

class CoordsTest : public ::testing::TestWithParam<PrimaryCase> {};

TEST_P(CoordsTest, PrimaryBottomLeftIsTheOrigin) {
    const PrimaryCase& c = GetParam();
    const GlobalCoords coords(c.primary);
    EXPECT_EQ(coords.toGlobal(QRectF(c.primary)), QRectF(0, 0, c.primary.width(), c.primary.height()))
        << c.name;
    EXPECT_EQ(coords.toGlobal(QRectF(c.window)), c.global) << c.name;
    EXPECT_EQ(coords.toServer(c.global), QRectF(c.window)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoordsTest,
    ::testing::Values(
        PrimaryCase{"at origin", {0, 0, 1440, 900}, {100, 50, 400, 300}, {100, 550, 400, 300}},
        PrimaryCase{"right of another", {1280, 0, 1440, 900}, {1380, 50, 400, 300}, {100, 550, 400, 300}},
        PrimaryCase{"below another", {0, 1080, 1440, 900}, {0, 0, 200, 100}, {0, 1880, 200, 100}},
        PrimaryCase{"offset both ways", {1920, 180, 1440, 900}, {0, 0, 1920, 1080}, {-1920, 0, 1920, 1080}}),
    [](const ::testing::TestParamInfo<PrimaryCase>& p) {
        std::string n = p.param.name;
        std::ranges::replace(n, ' ', '_');
        return n;
    });

TEST(ScreensTest, PrimaryFirstWithFramesInGlobalCoordinates) {
    ScreenLayout layout;
    layout.root = {3360, 1080};
    layout.monitors = {Monitor{QStringLiteral("left"), {0, 0, 1920, 1080}, false, 1},
                       Monitor{QStringLiteral("main"), {1920, 180, 1440, 900}, true, 2}};
    const auto screens = Screens::fromLayout(layout);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].name, QStringLiteral("main"));
    EXPECT_TRUE(screens[0].primary);
    EXPECT_EQ(screens[0].frame, QRectF(0, 0, 1440, 900));
    EXPECT_EQ(screens[0].scale, 2);
    EXPECT_EQ(screens[1].frame, QRectF(-1920, 0, 1920, 1080));
    EXPECT_EQ(screens[1].visibleFrame, screens[1].frame);
}

TEST(ScreensTest, VisibleFramesFromStrutsPerMonitor) {
    ScreenLayout layout;
    layout.root = {3360, 1080};
    layout.monitors = {Monitor{QStringLiteral("main"), {0, 0, 1920, 1080}, true, 1},
                       Monitor{QStringLiteral("right"), {1920, 0, 1440, 900}, false, 1}};
    // A 40 px bottom panel across the main monitor only; a 30 px top bar across both.
    Strut panel;
    panel.bottom = 40;
    panel.bottomStartX = 0;
    panel.bottomEndX = 1919;
    Strut bar;
    bar.top = 30;
    bar.topStartX = 0;
    bar.topEndX = 3359;
    layout.struts = {panel, bar};
    layout.workArea = QRect(0, 30, 3360, 1010); // one rectangle for everything: not used
    const auto screens = Screens::fromLayout(layout);
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 40, 1920, 1010));
    // The right monitor is 900 high: the panel's reservation at y >= 1040 misses it.
    EXPECT_EQ(screens[1].visibleFrame, QRectF(1920, 180, 1440, 870));
}

TEST(ScreensTest, SingleMonitorWithoutStrutsUsesTheWorkArea) {
    ScreenLayout layout;
    layout.root = {1440, 900};
    layout.monitors = {Monitor{QStringLiteral("screen"), {0, 0, 1440, 900}, false, 1}};
    layout.workArea = QRect(0, 0, 1440, 870);
    const auto screens = Screens::fromLayout(layout);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_TRUE(screens[0].primary); // the first monitor when none is flagged
    EXPECT_EQ(screens[0].visibleFrame, QRectF(0, 30, 1440, 870));
}

TEST(ScreensTest, NoMonitors) {
    EXPECT_TRUE(Screens::fromLayout(ScreenLayout{}).empty());
    FakeDesktop fake;
    fake.screens->current = {};
    DesktopScope scope(fake.sources());
    EXPECT_EQ(Screens::primary(), std::nullopt);
}

TEST(PointerInputTest, GlobalPositionButtonsAndModifiers) {
    FakeDesktop fake;
    fake.screens->current = {};
    fake.screens->addMonitor(QStringLiteral("left"), {0, 0, 1280, 1024}, false);
    fake.screens->addMonitor(QStringLiteral("main"), {1280, 124, 1440, 900}, true);
    DesktopScope scope(fake.sources());
    PointerState s;
    s.position = {1290, 1014};
    s.buttons = MouseButton::primary | MouseButton::secondary;
    s.flags.set(Modifier::option);
    fake.pointer->current = s;
    EXPECT_EQ(PointerInput::mouseLocation(), QPointF(10, 10));
    EXPECT_EQ(PointerInput::pressedMouseButtons(), 3);
    EXPECT_TRUE(PointerInput::flags().has(Modifier::option));
    EXPECT_FALSE(PointerInput::flags().has(Modifier::control));

    // A failed read keeps the last answer.
    fake.pointer->current.reset();
    EXPECT_EQ(PointerInput::mouseLocation(), QPointF(10, 10));
}

} // namespace
} // namespace flurrin
