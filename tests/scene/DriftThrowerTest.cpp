#include "scene/drifts/DriftThrower.h"

#include "RecordedSnow.h"
#include "foundation/Random.h"
#include "scene/SceneSwitches.h"

#include <gtest/gtest.h>
#include <memory>

namespace flurrin::test {
namespace {

class DriftThrowerTest : public ::testing::Test {
protected:
    DriftThrowerTest() { seedSharedRandom(5); }

    // A window drift of `columns` columns at (200, 500) holding `height` in each.
    static std::unique_ptr<Surface> roof(float height, int columns = 100) {
        auto s = std::make_unique<Surface>(DriftKey::ofWindow(5));
        s->setGeometry(200, 500, columns * CW);
        s->setHeights(std::vector<float>(s->heights().size(), height));
        return s;
    }
    // The lumps thrown that carry snow (not the puffs beside them).
    std::vector<RecordedSnow::Chunk> lumps() const {
        std::vector<RecordedSnow::Chunk> out;
        for (const RecordedSnow::Chunk& c : snow.chunks)
            if (c.mass > 0) out.push_back(c);
        return out;
    }

    RecordedSnow snow;
    SeededRandomSource random{3};
    SceneSwitches switches;
    DriftThrower thrower{snow, random, switches};
};

TEST_F(DriftThrowerTest, ShakingThrowsAShareOfEachColumn) {
    auto s = roof(10);
    s->setHeight(3, 0.4f); // too little to shake
    thrower.shake(SceneFrame{}, *s, 0.2f, 0, 0);
    EXPECT_FLOAT_EQ(s->height(0), 8);
    EXPECT_FLOAT_EQ(s->height(3), 0.4f);
    // 2 per column against a threshold of 1.6: a lump for every shaken column.
    EXPECT_EQ(lumps().size(), 99u);
    for (const RecordedSnow::Chunk& c : lumps())
        EXPECT_LE(std::abs(c.v.dx), 40) << "sideways spread without an upward pull";

    snow.chunks.clear();
    thrower.shake(SceneFrame{}, *roof(10), 0.2f, 0, 200);
    double widest = 0;
    for (const RecordedSnow::Chunk& c : lumps())
        widest = std::max(widest, std::abs(c.v.dx));
    EXPECT_GT(widest, 40) << "with an upward pull the spread is 90 pt/s";
    EXPECT_LE(widest, 90);
}

TEST_F(DriftThrowerTest, DroppingAimsForLumpsUnderTheCap) {
    struct Case {
        const char* what;
        float height;
        int columns;
        int inFlight;
        int minLumps, maxLumps;
        float minMass, maxMass; // of each lump but the last
    };
    const Case cases[] = {
        {"1.0 of snow drops nothing", 0.01f, 100, 0, 0, 0, 0, 0},
        {"small drifts: per = 2", 0.5f, 20, 0, 2, 10, 1, 3.5f},
        {"3000 with nothing in flight: about 220 lumps", 10, 300, 0, 120, 300, 6, 30},
        // Lumps and their puffs fill the 10 places left; each lump is sized for 40 of them.
        {"3000 with 590 in flight: aimed at 40, not 10", 10, 300, 590, 4, 10, 37, 120},
    };
    for (const Case& c : cases) {
        snow.chunks.clear();
        snow.inFlight = c.inFlight;
        auto s = roof(c.height, c.columns);
        thrower.drop(*s);
        const auto thrown = lumps();
        EXPECT_GE(static_cast<int>(thrown.size()), c.minLumps) << c.what;
        EXPECT_LE(static_cast<int>(thrown.size()), c.maxLumps) << c.what;
        for (std::size_t i = 0; i + 1 < thrown.size(); ++i) {
            EXPECT_GE(thrown[i].mass, c.minMass) << c.what;
            EXPECT_LE(thrown[i].mass, c.maxMass) << c.what;
        }
        EXPECT_FLOAT_EQ(s->height(5), c.height) << c.what << ": the heights stay";
    }
}

} // namespace
} // namespace flurrin::test
