#include "services/SaverStatus.h"

#include "foundation/Lang.h"
#include "foundation/NotificationBus.h"
#include "services/fake/FakeSaverInstallService.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class SaverStatusTest : public ::testing::Test {
protected:
    SaverStatusTest() {
        ensureCoreApplication();
        saver.installed = true;
        saver.selected = true;
        saver.minutes = 10;
    }

    FakeSaverInstallService saver;
};

TEST_F(SaverStatusTest, OnNeedsInstalledSelectedMinutesAndARunningHost) {
    const struct {
        const char* name;
        bool installed, selected;
        int minutes;
        SaverHost host;
        bool on;
        bool problem;
    } cases[] = {
        {"all there", true, true, 10, SaverHost::running, true, false},
        {"idle time under a minute", true, true, 0, SaverHost::running, false, false},
        {"not installed", false, true, 10, SaverHost::running, false, false},
        {"not selected", true, false, 10, SaverHost::running, false, false},
        {"xscreensaver not running", true, true, 10, SaverHost::notRunning, false, true},
        {"xscreensaver not installed", true, true, 10, SaverHost::notInstalled, false, true},
    };
    for (const auto& c : cases) {
        saver.installed = c.installed;
        saver.selected = c.selected;
        saver.minutes = c.minutes;
        saver.hostState = c.host;
        const SaverStatus status(saver);
        ASSERT_TRUE(waitUntil([&] { return status.host() == c.host; })) << c.name;
        EXPECT_EQ(status.on(), c.on) << c.name;
        EXPECT_EQ(status.minutes(), c.minutes) << c.name << ": the idle minutes show whatever the rest";
        EXPECT_EQ(!status.problem().isEmpty(), c.problem) << c.name;
        if (c.problem) {
            EXPECT_NE(translate(status.problem(), Lang::en), status.problem())
                << "a row of the tables: " << c.name;
        }
    }
}

TEST_F(SaverStatusTest, ARefreshAnnouncesOnlyChanges) {
    SaverStatus status(saver);
    ASSERT_TRUE(waitUntil([&] { return status.on(); }));
    int changes = 0;
    QObject::connect(&status, &SaverStatus::changed, [&] { ++changes; });
    status.refresh();
    status.refresh();
    spinFor(50);
    EXPECT_EQ(changes, 0);
    saver.minutes = 5;
    status.refresh();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(status.minutes(), 5);
    saver.hostState = SaverHost::notRunning;
    status.refresh();
    status.refresh();
    ASSERT_TRUE(waitUntil([&] { return !status.on(); }));
    spinFor(50);
    EXPECT_EQ(changes, 2);
}

// Whether xscreensaver runs is found by looking through every process: never on the main thread.
TEST_F(SaverStatusTest, TheHostIsLookedForOffTheMainThread) {
    SaverStatus status(saver);
    EXPECT_FALSE(status.on()) << "not on before the host is known";
    ASSERT_TRUE(waitUntil([&] { return status.on(); }));
    status.start();
    spinFor(50);
    EXPECT_FALSE(saver.hostAskedOnMainThread);
}

TEST_F(SaverStatusTest, StartedStatusFollowsTheApplicationBecomingActive) {
    SaverStatus status(saver);
    ASSERT_TRUE(waitUntil([&] { return status.on(); }));
    int changes = 0;
    QObject::connect(&status, &SaverStatus::changed, [&] { ++changes; });
    status.start();
    status.start();
    EXPECT_TRUE(status.started());

    saver.selected = false;
    NotificationBus::shared().post(NotificationBus::applicationActive);
    EXPECT_FALSE(status.on()) << "refreshed at once, without waiting for the poll";
    EXPECT_EQ(changes, 1) << "started twice, observing once";

    status.stop();
    EXPECT_FALSE(status.started());
    saver.selected = true;
    NotificationBus::shared().post(NotificationBus::applicationActive);
    EXPECT_FALSE(status.on()) << "a stopped status is not updated";
    status.stop();

    status.start();
    EXPECT_TRUE(status.on()) << "starting again refreshes";
    spinFor(50);
}

} // namespace
