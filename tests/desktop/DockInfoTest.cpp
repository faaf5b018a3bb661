#include "desktop/DockInfo.h"

#include "desktop/Desktop.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

class DockInfoTest : public ::testing::Test {
protected:
    FakeDesktop fake;
    DesktopScope scope{fake.sources()};

    ClientWindow& addDock(std::uint32_t id, const QRect& frame, int strutBottom) {
        ClientWindow& w = fake.addWindow(id, frame);
        w.type = WindowType::dock;
        w.strut.bottom = strutBottom;
        w.strut.bottomEndX = 1439;
        return w;
    }
};

TEST_F(DockInfoTest, BottomDockInGlobalCoordinates) {
    addDock(1, {200, 830, 1000, 70}, 70);
    EXPECT_EQ(DockInfo::current(10), QRectF(200, 0, 1000, 70));
}

TEST_F(DockInfoTest, PrimaryAwayFromTheServerOriginStillStartsAtZero) {
    fake.screens->current = {};
    fake.screens->addMonitor(QStringLiteral("left"), {0, 0, 1280, 1024}, false);
    fake.screens->addMonitor(QStringLiteral("main"), {1280, 124, 1440, 900}, true);
    // A dock without a strut whose bottom edge is within 2 px of the primary's bottom (1024).
    addDock(1, {1480, 972, 1000, 50}, 0);
    EXPECT_EQ(DockInfo::current(10), QRectF(200, 2, 1000, 50));
}

TEST_F(DockInfoTest, OnlyADockAtABottomEdgeCounts) {
    addDock(1, {0, 0, 1440, 30}, 0);       // top panel
    addDock(2, {0, 300, 60, 300}, 0);      // left edge, in the middle
    fake.addWindow(3, {0, 850, 1440, 50}); // ordinary window at the bottom
    EXPECT_EQ(DockInfo::current(10), std::nullopt);
    EXPECT_FALSE(DockInfo::autohide());
}

TEST_F(DockInfoTest, AFullHeightSidePanelIsNotTheBottomDock) {
    // A 48 x 900 left panel touches the bottom edge too; listed first, it used to win.
    addDock(1, {0, 0, 48, 900}, 0);
    addDock(2, {400, 840, 640, 60}, 0);
    EXPECT_EQ(DockInfo::current(10), QRectF(400, 0, 640, 60));

    fake.windows->clients.pop_back();
    EXPECT_EQ(DockInfo::current(20), std::nullopt) << "the side panel alone is no dock";
}

TEST_F(DockInfoTest, CachePeriods) {
    addDock(1, {200, 830, 1000, 70}, 70);
    EXPECT_TRUE(DockInfo::current(10)); // the first call always computes
    fake.windows->clients.clear();
    EXPECT_TRUE(DockInfo::current(11.4)); // 1.4 s: cached
    EXPECT_EQ(DockInfo::current(11.5), std::nullopt);

    addDock(1, {200, 830, 1000, 70}, 70);
    DockInfo::setAutohide(true);
    EXPECT_EQ(DockInfo::current(11.6999), std::nullopt); // just under 0.2 s: cached
    EXPECT_TRUE(DockInfo::current(11.7001));             // 0.2 s with autohide
}

TEST_F(DockInfoTest, UnreadableListKeepsThePreviousRectangle) {
    addDock(1, {200, 830, 1000, 70}, 70);
    DockInfo::current(10);
    fake.windows->failing = true;
    EXPECT_EQ(DockInfo::current(12), QRectF(200, 0, 1000, 70));
}

TEST_F(DockInfoTest, UnmappedOrHiddenDockIsNoDock) {
    addDock(1, {200, 830, 1000, 70}, 70).mapped = false;
    addDock(2, {200, 830, 1000, 70}, 70).hidden = true;
    EXPECT_EQ(DockInfo::current(10), std::nullopt);
}

} // namespace
} // namespace flurrin
