#include "desktop/SpaceInfo.h"

#include "desktop/Desktop.h"
#include "desktop/Screens.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

class SpaceInfoTest : public ::testing::Test {
protected:
    FakeDesktop fake;
    DesktopScope scope{fake.sources()};
};

using Corner = DesktopGrid::Corner;
using Orientation = DesktopGrid::Orientation;

struct OrderCase {
    const char* name;
    int count;
    std::optional<DesktopGrid> grid;
    std::vector<int> order;
};

class SpaceOrderTest : public SpaceInfoTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SpaceOrderTest, ReadsThePagerGridRowByRow) {
    const OrderCase& c = GetParam();
    fake.workspaces->current = Desktops{c.count, 0, c.grid};
    EXPECT_EQ(SpaceInfo::orderedSpaces(nullptr), c.order) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceOrderTest,
    ::testing::Values(
        OrderCase{"no layout", 4, std::nullopt, {0, 1, 2, 3}},
        OrderCase{"one row", 4, DesktopGrid{Orientation::horizontal, 4, 1, Corner::topLeft}, {0, 1, 2, 3}},
        OrderCase{"vertical 2x2", 4, DesktopGrid{Orientation::vertical, 2, 2, Corner::topLeft}, {0, 2, 1, 3}},
        OrderCase{
            "from the right", 3, DesktopGrid{Orientation::horizontal, 3, 1, Corner::topRight}, {2, 1, 0}},
        OrderCase{"rows derived", 4, DesktopGrid{Orientation::vertical, 2, 0, Corner::topLeft}, {0, 2, 1, 3}},
        OrderCase{"grid too small",
                  5,
                  DesktopGrid{Orientation::horizontal, 2, 2, Corner::topLeft},
                  {0, 1, 2, 3, 4}},
        OrderCase{"empty grid", 3, DesktopGrid{Orientation::horizontal, 0, 0, Corner::topLeft}, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<OrderCase>& p) {
        std::string n = p.param.name;
        std::ranges::replace(n, ' ', '_');
        return n;
    });

TEST_F(SpaceInfoTest, KeysFollowTheScreenNames) {
    fake.screens->addMonitor(QStringLiteral("right"), {1440, 0, 1920, 1080}, false);
    fake.workspaces->current = Desktops{3, 2, std::nullopt};
    const auto layout = SpaceInfo::layout();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->order.size(), 2u);
    EXPECT_EQ(layout->current.at(QStringLiteral("right")), 2);

    const auto screens = Screens::list();
    EXPECT_EQ(SpaceInfo::key(*layout, &screens[1]), QStringLiteral("right"));
    Screen unknown;
    unknown.name = QStringLiteral("gone");
    EXPECT_EQ(SpaceInfo::key(*layout, &unknown), layout->order.begin()->first);
    SpaceInfo::Layout withMain = *layout;
    withMain.order[QStringLiteral("Main")] = {0};
    EXPECT_EQ(SpaceInfo::key(withMain, &unknown), QStringLiteral("Main"));
    EXPECT_EQ(SpaceInfo::key(SpaceInfo::Layout{}, &unknown), std::nullopt);
}

TEST_F(SpaceInfoTest, WindowSpaces) {
    fake.workspaces->current = Desktops{4, 1, std::nullopt};
    fake.addWindow(1, {0, 0, 300, 200}).desktop = 3;
    fake.addWindow(2, {0, 0, 300, 200}).desktop = ClientWindow::allDesktops;
    fake.addWindow(3, {0, 0, 300, 200}).desktop.reset();
    EXPECT_EQ(SpaceInfo::spaceID(1, nullptr), 3);
    EXPECT_EQ(SpaceInfo::spaceID(2, nullptr), 1); // on every desktop: the one shown
    EXPECT_EQ(SpaceInfo::spaceID(3, nullptr), 1);
}

TEST_F(SpaceInfoTest, FullScreenSpaces) {
    fake.screens->addMonitor(QStringLiteral("right"), {1440, 0, 1920, 1080}, false);
    fake.workspaces->current = Desktops{2, 0, std::nullopt};
    ClientWindow& video = fake.addWindow(1, {1440, 0, 1920, 1080});
    video.fullScreen = true;
    video.desktop = 1;
    fake.addWindow(2, {0, 0, 300, 200}).desktop = 1;
    fake.addWindow(3, {0, 0, 300, 200}).desktop = 0;
    const auto screens = Screens::list();
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(2, &screens[1]), true);
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(2, &screens[0]), false); // the other monitor is not covered
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(3, &screens[1]), false);
    EXPECT_EQ(SpaceInfo::layout()->types.at(1), SpaceInfo::fullScreenType);
    EXPECT_EQ(SpaceInfo::layout()->types.at(0), 0);

    fake.windows->find(1)->hidden = true;
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(2, &screens[1]), false);
}

TEST_F(SpaceInfoTest, NoDesktopsMeansNoAnswers) {
    fake.workspaces->current.reset();
    fake.addWindow(1, {0, 0, 300, 200});
    EXPECT_EQ(SpaceInfo::layout(), std::nullopt);
    EXPECT_EQ(SpaceInfo::spaceID(1, nullptr), std::nullopt);
    EXPECT_EQ(SpaceInfo::orderedSpaces(nullptr), std::nullopt);
    EXPECT_EQ(SpaceInfo::isFullScreenSpace(1, nullptr), std::nullopt);
}

} // namespace
} // namespace flurrin
