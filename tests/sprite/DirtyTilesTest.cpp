#include "sprite/DirtyTiles.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

namespace flurrin {
namespace {

// What the region must cover: every tile any rectangle touches, within the target.
QRegion touchedTiles(const std::vector<QRect>& rects, QSize size, int tile) {
    QRegion tiles;
    const QRect target(QPoint(0, 0), size);
    for (const QRect& rect : rects) {
        const QRect r = rect & target;
        if (r.isEmpty()) continue;
        for (int y = r.top() / tile; y <= r.bottom() / tile; ++y)
            for (int x = r.left() / tile; x <= r.right() / tile; ++x)
                tiles += QRect(x * tile, y * tile, tile, tile) & target;
    }
    return tiles;
}

// The sum of the region's rectangles as they are (overlaps counted twice).
long long area(const QRegion& region) {
    long long sum = 0;
    for (const QRect& r : region)
        sum += static_cast<long long>(r.width()) * r.height();
    return sum;
}

struct TilesCase {
    const char* name;
    QSize size;
    int tile;
    int rects;
    int maxSide;
};

class DirtyTilesCases : public ::testing::TestWithParam<TilesCase> {};

// Frames of scattered, overlapping and touching rectangles, some across the target's edges: the bands
// cover exactly the touched tiles and never overlap (their areas add up to the region's).
TEST_P(DirtyTilesCases, CoverExactlyTheTouchedTilesWithoutOverlap) {
    const TilesCase& c = GetParam();
    SeededRandomSource random(7);
    auto draw = [&](int lo, int hi) { return static_cast<int>(random.uniformInt(lo, hi)); };
    DirtyTiles tiles;
    for (int frame = 0; frame < 20; ++frame) {
        std::vector<QRect> rects;
        for (int i = 0; i < c.rects; ++i)
            rects.emplace_back(draw(-20, c.size.width() + 5), draw(-20, c.size.height() + 5),
                               draw(1, c.maxSide), draw(1, c.maxSide));
        const QRegion region = tiles.coalesce(rects, c.size, c.tile);
        SCOPED_TRACE(frame);
        QRegion unioned;
        for (const QRect& r : region)
            unioned += r;
        EXPECT_TRUE(unioned.xored(touchedTiles(rects, c.size, c.tile)).isEmpty());
        EXPECT_EQ(area(region), area(unioned)) << "bands overlap";
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, DirtyTilesCases,
                         ::testing::Values(TilesCase{"sparse", {640, 480}, 8, 30, 12},
                                           TilesCase{"crowded", {200, 150}, 8, 300, 20},
                                           TilesCase{"oddEdges", {203, 157}, 16, 60, 40},
                                           TilesCase{"tinyTiles", {300, 200}, 2, 80, 9}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DirtyTiles, RunsOfTheSameColumnsBecomeOneBandAndTouchingRunsJoin) {
    DirtyTiles tiles;
    // Two rectangles side by side in one row of tiles make one run; a tall one makes one band.
    const QRegion region =
        tiles.coalesce({QRect(0, 0, 8, 8), QRect(8, 2, 8, 4), QRect(40, 0, 4, 30)}, {100, 100}, 8);
    std::vector<QRect> bands(region.begin(), region.end());
    std::sort(bands.begin(), bands.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], QRect(0, 0, 16, 8));
    EXPECT_EQ(bands[1], QRect(40, 0, 8, 32));
}

TEST(DirtyTiles, NothingOrNothingInsideGivesAnEmptyRegion) {
    DirtyTiles tiles;
    EXPECT_TRUE(tiles.coalesce({}, {100, 100}, 8).isEmpty());
    EXPECT_TRUE(tiles.coalesce({QRect(-30, -30, 10, 10), QRect(100, 0, 5, 5)}, {100, 100}, 8).isEmpty());
    EXPECT_EQ(tiles.coalesce({QRect(-5, -5, 10, 10), QRect(3, 3, 2, 2)}, {100, 100}, 0).boundingRect(),
              QRect(0, 0, 5, 5));
}

} // namespace
} // namespace flurrin
