#include "saver/Trace.h"

#include "foundation/Log.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace flurrin;

namespace {

TEST(Trace, AppendsDatedLinesAndStartsAfreshWhenLarge) {
    const test::ScratchHome home;
    test::ManualClock clock(1000, 1'765'000'000.25); // 2025-12-06 05:46:40 UTC
    EXPECT_EQ(Trace::path(), home.cacheHome() + QStringLiteral("/flurrin-saver.log"));

    Trace::log(QStringLiteral("first"));
    clock.advance(1);
    Trace::log(QStringLiteral("second"));
    EXPECT_EQ(test::readFile(Trace::path()),
              "2025-12-06 05:46:40 +0000 first\n2025-12-06 05:46:41 +0000 second\n");

    ASSERT_TRUE(test::writeFile(Trace::path(), QByteArray(logFileLimit + 1, 'x')));
    Trace::log(QStringLiteral("third"));
    EXPECT_EQ(test::readFile(Trace::path()), "2025-12-06 05:46:41 +0000 third\n");
}

} // namespace
