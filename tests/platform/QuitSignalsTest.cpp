#include "platform/QuitSignals.h"

#include "support/EventLoop.h"

#include <csignal>
#include <gtest/gtest.h>

using namespace flurrin;
using test::waitUntil;

namespace {

TEST(QuitSignals, EachQuitSignalReachesTheEventLoopAndTheDefaultComesBackAfter) {
    test::ensureCoreApplication();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sigabbrev_np(signal));
        std::vector<int> received;
        {
            QuitSignals quit([&](int s) { received.push_back(s); });
            ASSERT_TRUE(quit.active());
            ASSERT_EQ(::raise(signal), 0);
            EXPECT_TRUE(received.empty()) << "not inside the signal handler";
            EXPECT_TRUE(waitUntil([&] { return !received.empty(); }));
            EXPECT_EQ(received, std::vector<int>{signal});
        }
        struct sigaction now = {};
        ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

TEST(QuitSignals, OnlyOneCatcherPerProcess) {
    test::ensureCoreApplication();
    QuitSignals first([](int) {});
    QuitSignals second([](int) {});
    EXPECT_TRUE(first.active());
    EXPECT_FALSE(second.active());
}

} // namespace
