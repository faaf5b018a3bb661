#include "saver/FrameStamps.h"

#include <gtest/gtest.h>

using namespace flurrin;

namespace {

constexpr double p = 1.0 / 60;

TEST(FrameStamps, FirstFrameWithoutAnchorIsNow) {
    FrameStamps stamps;
    EXPECT_EQ(stamps.next(100, p), 100);
    EXPECT_EQ(stamps.next(100 + p, p), 100 + p) << "no anchor: the media clock";
}

TEST(FrameStamps, AnAnchorPutsTheStampOnTheNextRefresh) {
    FrameStamps stamps;
    stamps.next(100, p);
    // An anchor 1.2 periods old, the last stamp more than a period behind: two periods past the anchor.
    const double now = 100 + 2.5 * p;
    const double anchor = now - 1.2 * p;
    EXPECT_DOUBLE_EQ(stamps.next(now, p, anchor), anchor + 2 * p);
}

TEST(FrameStamps, AStaleAnchorIsIgnored) {
    FrameStamps stamps;
    EXPECT_EQ(stamps.next(100, p, 95.0), 100) << "5 s old";
    EXPECT_EQ(stamps.next(101, p, 95.5), 101) << "5.5 s old";
}

TEST(FrameStamps, StampsKeepTheirDistanceAndNeverGoBack) {
    FrameStamps stamps;
    stamps.next(100, p);
    EXPECT_DOUBLE_EQ(stamps.next(100 + p / 4, p), 100 + p) << "calls a quarter period apart";
    EXPECT_DOUBLE_EQ(stamps.next(100 + p / 4 + 0.001, p), 100 + 2 * p) << "still at most three ahead";
    EXPECT_DOUBLE_EQ(stamps.next(100 + p / 2, p), 100 + 3 * p);
    EXPECT_DOUBLE_EQ(stamps.next(100 + p / 2, p), 100 + p / 2 + 3 * p) << "three periods ahead is the most";
    EXPECT_DOUBLE_EQ(stamps.next(99, p), 100 + p / 2 + 3 * p) << "a clock behind the last stamp";
    EXPECT_DOUBLE_EQ(stamps.next(200, p), 200);
}

} // namespace
