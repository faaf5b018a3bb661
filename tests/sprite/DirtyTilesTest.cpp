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
// cover exactly the touched tiles, never overlap (their areas add up to the region's) and make a region
// that Qt's operations read right.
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
        const QRegion touched = touchedTiles(rects, c.size, c.tile);
        EXPECT_TRUE(unioned.xored(touched).isEmpty());
        EXPECT_EQ(area(region), area(unioned)) << "bands overlap";
        // A valid region: Qt's own operations on it agree with the rectangles it holds.
        EXPECT_EQ(region, unioned);
        EXPECT_TRUE(region.xored(touched).isEmpty());
        const QRect half(0, 0, c.size.width() / 2, c.size.height());
        EXPECT_EQ(area(region & half), area(touched & half));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, DirtyTilesCases,
                         ::testing::Values(TilesCase{"sparse", {640, 480}, 8, 30, 12},
                                           TilesCase{"crowded", {200, 150}, 8, 300, 20},
                                           TilesCase{"oddEdges", {203, 157}, 16, 60, 40},
                                           TilesCase{"tinyTiles", {300, 200}, 2, 80, 9}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(DirtyTiles, RowsOfTheSameRunsBecomeOneBandAndTouchingRunsJoin) {
    DirtyTiles tiles;
    // Two rectangles side by side in one row of tiles make one run; a tall one continues its column in
    // a band of its own once the rows below hold only it.
    const QRegion region =
        tiles.coalesce({QRect(0, 0, 8, 8), QRect(8, 2, 8, 4), QRect(40, 0, 4, 30)}, {100, 100}, 8);
    const std::vector<QRect> bands(region.begin(), region.end());
    EXPECT_EQ(bands, (std::vector<QRect>{QRect(0, 0, 16, 8), QRect(40, 0, 8, 8), QRect(40, 8, 8, 24)}));
    // Two tall ones side by side share their band; cut at the target's bottom edge.
    const QRegion pair = tiles.coalesce({QRect(0, 80, 4, 30), QRect(20, 80, 4, 30)}, {100, 100}, 8);
    EXPECT_EQ(std::vector<QRect>(pair.begin(), pair.end()),
              (std::vector<QRect>{QRect(0, 80, 8, 20), QRect(16, 80, 8, 20)}));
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
