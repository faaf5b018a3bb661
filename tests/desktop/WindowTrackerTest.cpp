#include "desktop/WindowTracker.h"

#include "desktop/Desktop.h"
#include "platform/fake/FakeDesktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace flurrin {
namespace {

// A tracker over the fakes on a 1440x900 primary monitor; polls start at t = 10 s.
class WindowTrackerTest : public ::testing::Test {
protected:
    FakeDesktop fake;
    WindowTracker tracker{fake.windows, fake.screens, fake.workspaces};

    std::vector<std::uint32_t> ids() const {
        std::vector<std::uint32_t> out;
        for (const Win& w : tracker.windows())
            out.push_back(w.id);
        return out;
    }
};

struct FilterCase {
    const char* name;
    QSize size;
    std::optional<double> alpha;
    bool listed;
};

class WindowFilterTest : public WindowTrackerTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(WindowFilterTest, ListsOnlyWindowsThatCanCarrySnow) {
    const FilterCase& c = GetParam();
    fake.addWindow(7, QRect(QPoint(0, 0), c.size)).alpha = c.alpha;
    tracker.refresh(10);
    EXPECT_EQ(ids(), c.listed ? std::vector<std::uint32_t>{7} : std::vector<std::uint32_t>{}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowFilterTest,
                         ::testing::Values(FilterCase{"too narrow", {59, 200}, {}, false},
                                           FilterCase{"too low", {200, 29}, {}, false},
                                           FilterCase{"smallest listed", {60, 30}, {}, true},
                                           FilterCase{"too faint", {300, 200}, 0.19, false},
                                           FilterCase{"faint enough", {300, 200}, 0.2, true},
                                           FilterCase{"no alpha", {300, 200}, {}, true},
                                           FilterCase{"screen-sized less one", {1439, 899}, {}, false},
                                           FilterCase{"width two short", {1438, 899}, {}, true},
                                           FilterCase{"larger than the screen", {1600, 1000}, {}, false}),
                         [](const ::testing::TestParamInfo<FilterCase>& p) {
                             std::string n = p.param.name;
                             std::ranges::replace(n, ' ', '_');
                             std::erase(n, '-');
                             return n;
                         });

TEST_F(WindowTrackerTest, SkipsWindowsThatAreNotOnScreenOrNotOrdinary) {
    fake.workspaces->current = Desktops{4, 1, std::nullopt};
    fake.addWindow(1, {0, 0, 300, 200}).desktop = 1;
    fake.addWindow(2, {0, 0, 300, 200}).desktop = 2;                         // another desktop
    fake.addWindow(3, {0, 0, 300, 200}).desktop = ClientWindow::allDesktops; // sticky
    fake.addWindow(4, {0, 0, 300, 200}).desktop.reset();                     // no desktop: kept
    fake.addWindow(5, {0, 0, 300, 200}).mapped = false;
    fake.addWindow(6, {0, 0, 300, 200}).hidden = true;
    fake.addWindow(7, {0, 0, 300, 200}).type = WindowType::dock;
    fake.addWindow(8, {0, 0, 300, 200}).type = WindowType::other;
    fake.addWindow(9, {0, 0, 300, 200}).type = WindowType::dialog;
    for (auto& w : fake.windows->clients)
        if (w.id != 2 && w.id != 3 && w.id != 4) w.desktop = 1;
    tracker.refresh(10);
    EXPECT_EQ(ids(), (std::vector<std::uint32_t>{1, 3, 4, 9}));
}

TEST_F(WindowTrackerTest, FullScreenSizedOnSecondMonitorIsSkipped) {
    fake.screens->addMonitor(QStringLiteral("right"), {1440, 0, 1920, 1080}, false);
    fake.addWindow(1, {1440, 0, 1920, 1080});
    fake.addWindow(2, {1440, 0, 1400, 1000}); // taller than the primary, not as wide
    tracker.refresh(10);
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{2});
}

TEST_F(WindowTrackerTest, ConvertsToBottomLeftOriginInServerOrder) {
    fake.addWindow(1, {100, 50, 400, 300}); // front
    fake.addWindow(0, {10, 600, 200, 100}); // no window number
    tracker.refresh(10);
    ASSERT_EQ(tracker.windows().size(), 2u);
    EXPECT_EQ(tracker.windows()[0], (Win{1, QRectF(100, 900 - 350, 400, 300)}));
    EXPECT_EQ(tracker.windows()[1], (Win{0, QRectF(10, 200, 200, 100)}));
}

TEST_F(WindowTrackerTest, OwnOverlaysGoToOwnFramesAndOrdinaryOnesAreListed) {
    fake.addWindow(50, {0, 0, 1440, 900});    // overlay, as large as the screen
    fake.addWindow(51, {200, 100, 500, 400}); // our main window, not marked
    ClientWindow unmanaged;
    unmanaged.id = 52;
    unmanaged.frame = {0, 0, 800, 600};
    unmanaged.mapped = true;
    fake.windows->unmanaged.push_back(unmanaged);
    tracker.addOwnWindow(50);
    tracker.addOwnWindow(52);
    tracker.refresh(10);
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{51});
    ASSERT_EQ(tracker.ownFrames().size(), 2u);
    EXPECT_EQ(tracker.ownFrames().at(50), QRectF(0, 0, 1440, 900));
    EXPECT_EQ(tracker.ownFrames().at(52), QRectF(0, 300, 800, 600));

    tracker.removeOwnWindow(52);
    const auto before = tracker.generation();
    tracker.refresh(11);
    EXPECT_EQ(tracker.ownFrames().size(), 1u);
    EXPECT_EQ(tracker.generation(), before + 1);
}

TEST_F(WindowTrackerTest, PollCadence) {
    tracker.refresh(10);
    EXPECT_EQ(fake.windows->calls, 1);
    tracker.refresh(10.047);
    EXPECT_EQ(fake.windows->calls, 1);
    tracker.refresh(10.048);
    EXPECT_EQ(fake.windows->calls, 2);

    // A change makes the tracker poll fast for 0.8 s.
    fake.addWindow(1, {0, 0, 300, 200});
    tracker.refresh(10.1);
    EXPECT_EQ(tracker.lastChange(), 10.1);
    EXPECT_TRUE(tracker.isMoving(10.899));
    EXPECT_FALSE(tracker.isMoving(10.9));
    const int calls = fake.windows->calls;
    tracker.refresh(10.1 + 0.014);
    EXPECT_EQ(fake.windows->calls, calls);
    tracker.refresh(10.1 + 0.0147);
    EXPECT_EQ(fake.windows->calls, calls + 1);
    EXPECT_DOUBLE_EQ(WindowTracker::movingInterval, 0.0146666666666666667);
}

TEST_F(WindowTrackerTest, GenerationChangesOnlyWhenTheListChanges) {
    fake.addWindow(1, {0, 0, 300, 200});
    tracker.refresh(10);
    EXPECT_EQ(tracker.generation(), 1u);
    tracker.refresh(11);
    tracker.refresh(12);
    EXPECT_EQ(tracker.generation(), 1u);
    EXPECT_EQ(tracker.lastChange(), 10);

    fake.windows->find(1)->frame.translate(0, 1);
    tracker.refresh(13);
    EXPECT_EQ(tracker.generation(), 2u);
    EXPECT_EQ(tracker.lastChange(), 13);

    // A change to a window that is filtered out is no change.
    fake.addWindow(2, {0, 0, 20, 20});
    tracker.refresh(14);
    EXPECT_EQ(tracker.generation(), 2u);
}

TEST_F(WindowTrackerTest, UnreadableListKeepsEverything) {
    fake.addWindow(1, {0, 0, 300, 200});
    tracker.refresh(10);
    fake.windows->failing = true;
    tracker.refresh(11);
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(tracker.generation(), 1u);
    EXPECT_EQ(tracker.lastPoll(), 11);
    EXPECT_TRUE(tracker.clients().contains(99)); // unknown is not "gone"
}

TEST_F(WindowTrackerTest, VanishedWindowLeavesNoStaleEntry) {
    fake.addWindow(1, {0, 0, 300, 200});
    fake.addWindow(2, {0, 0, 300, 200});
    tracker.refresh(10);
    std::erase_if(fake.windows->clients, [](const ClientWindow& w) { return w.id == 1; });
    tracker.refresh(11);
    EXPECT_EQ(ids(), std::vector<std::uint32_t>{2});
    EXPECT_FALSE(tracker.clients().contains(1));
    EXPECT_TRUE(tracker.clients().contains(2));
}

TEST_F(WindowTrackerTest, DockPidAndNoOverview) {
    auto& dock = fake.addWindow(9, {0, 860, 1440, 40});
    dock.type = WindowType::dock;
    dock.pid = 4242;
    tracker.refresh(10);
    EXPECT_EQ(tracker.dockPID(), 4242);
    EXPECT_FALSE(tracker.overview());
    EXPECT_EQ(tracker.overviewEnded(), 0);
}

TEST(WindowTrackerShared, FollowsTheInstalledSources) {
    FakeDesktop fake;
    fake.addWindow(3, {0, 0, 300, 200});
    DesktopScope scope(fake.sources());
    WindowTracker::shared().refresh(10);
    ASSERT_EQ(WindowTracker::shared().windows().size(), 1u);
    EXPECT_EQ(WindowTracker::shared().pid(), static_cast<std::int32_t>(::getpid()));
}

} // namespace
} // namespace flurrin
