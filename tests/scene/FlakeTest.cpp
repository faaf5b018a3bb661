#include "DriftCover.h"
#include "SceneFixture.h"
#include "scene/art/Tex.h"
#include "sprite/Action.h"

#include <gtest/gtest.h>
#include <numeric>
#include <set>

using namespace flurrin;
using namespace flurrin::test;

namespace {

class FlakeTest : public SceneFixture {
protected:
    FlakeTest() { settings.setSnowfall(false); }

    void noWind(Weather mode) {
        settings.setWeather(mode);
        settings.setRealWeather(true);
        live.liveWeather = mode;
        live.liveWind = 0;
    }

    // A plain near-middle flake of mass `mass` at p, falling straight down.
    Flake& plainFlake(QPointF p, float mass) {
        SnowSceneAccess a = access();
        a.flakes().newFlake(record(), p.y());
        Flake& f = a.flakes().all().back();
        f.kind = Flake::Kind::plain;
        f.depth = 0.5;
        f.phase = 0; // no sway
        f.freq = 0;
        f.lands = true;
        f.roofs = true;
        f.roofBoost = 2.7f;
        f.mass = mass;
        f.p = p;
        return f;
    }

    static float sum(const Surface& s) {
        return std::accumulate(s.heights().begin(), s.heights().end(), 0.0f);
    }
};

TEST_F(FlakeTest, DepthDecidesWhereAFlakeMayLand) {
    settings.setWeather(Weather::blizzard);
    for (int i = 0; i < 400; ++i)
        access().flakes().newFlake(record(), 100.0);
    for (const Flake& f : access().flakes().all()) {
        EXPECT_EQ(f.lands, f.depth > 0.32) << f.depth;
        EXPECT_EQ(f.roofs, f.depth <= 0.6) << f.depth;
        EXPECT_FLOAT_EQ(f.roofBoost, 2.7f);
        EXPECT_NEAR(f.size, 4.4 + 3.4 * f.depth, 1e-9);
        EXPECT_FALSE(f.movesSoftly()) << "a blizzard has no soft flakes";
    }
}

TEST_F(FlakeTest, SpawnBandFollowsTheWind) {
    noWind(Weather::light);
    for (int i = 0; i < 300; ++i)
        access().flakes().newFlake(record(), std::nullopt);
    for (const Flake& f : access().flakes().all()) {
        EXPECT_GE(f.p.x(), 0);
        EXPECT_LE(f.p.x(), 1440);
        EXPECT_GT(f.p.y(), 900) << "new flakes start above the top";
    }
    while (!access().flakes().all().empty())
        access().flakes().removeFlake(0);

    live.liveWind = 1; // blowing to the right: flakes start upwind, to the left
    double leftmost = 0;
    for (int i = 0; i < 300; ++i) {
        access().flakes().newFlake(record(), std::nullopt);
        leftmost = std::min(leftmost, access().flakes().all().back().p.x());
        EXPECT_LE(access().flakes().all().back().p.x(), 1440);
    }
    EXPECT_LT(leftmost, -100);
    EXPECT_GE(leftmost, -900);
}

TEST_F(FlakeTest, TenSoftFlakesFillTheTenTenthsOfTheBand) {
    noWind(Weather::steady);
    std::multiset<int> tenths;
    for (int i = 0; i < 10; ++i) {
        access().flakes().newFlake(record(), std::nullopt);
        const Flake& f = access().flakes().all().back();
        ASSERT_TRUE(f.movesSoftly());
        tenths.insert(static_cast<int>(f.p.x() / 144));
    }
    EXPECT_EQ(tenths, (std::multiset<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(FlakeTest, ChunkSizeGrowsWithMassAndStopsAt600InTheAir) {
    SnowSceneAccess a = access();
    ASSERT_TRUE(a.flakes().spawnChunk({100, 500}, {0, 0}, 0, true, 0));
    EXPECT_NEAR(a.flakes().all().back().size, 2.36, 1e-9);
    ASSERT_TRUE(a.flakes().spawnChunk({100, 500}, {0, 0}, 9, true, 0));
    EXPECT_NEAR(a.flakes().all().back().size, 7, 1e-9);
    while (a.flakes().chunkCount() < 600)
        ASSERT_TRUE(a.flakes().spawnChunk({100, 500}, {0, 0}, 1, true, 0));
    const std::size_t before = a.flakes().all().size();
    EXPECT_FALSE(a.flakes().spawnChunk({100, 500}, {0, 0}, 1, true, 0));
    EXPECT_EQ(a.flakes().all().size(), before);
    EXPECT_EQ(a.flakes().chunkCount(), 600);
}

TEST_F(FlakeTest, LandingGivesTheMassToTheDrift) {
    noWind(Weather::steady);
    struct Case {
        Surface::Kind kind;
        float added;
    };
    const Case cases[] = {{Surface::Kind::window, 1.2f * 2.7f}, {Surface::Kind::dock, 1.2f}};
    for (const Case& c : cases) {
        SnowSceneAccess a = access();
        SurfacePtr s = a.addSurface(DriftKey{c.kind, 1}, 200, 500, 200);
        plainFlake({301, 501}, 1.2f);
        a.flakes().move(record(0.05));
        EXPECT_NEAR(sum(*s), c.added, 1e-4) << static_cast<int>(c.kind);
        const Flake& landed = a.flakes().all().back();
        EXPECT_EQ(landed.settleT, 0);
        EXPECT_EQ(landed.p.y(), 500);
        EXPECT_EQ(landed.rest.lock(), s);
        a.removeSurface(s->key);
        a.flakes().removeFlake(a.flakes().all().size() - 1);
    }
}

TEST_F(FlakeTest, LumpLandsOnceWithItsOwnMass) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(3), 200, 500, 200);
    ASSERT_TRUE(a.flakes().spawnChunk({301, 502}, {0, -100}, 2, true, 0));
    for (int i = 0; i < 5; ++i)
        a.flakes().move(record(0.02));
    EXPECT_NEAR(sum(*s), 2, 1e-4) << "a lump's roof boost is 1";
    EXPECT_EQ(a.flakes().all().back().mass, 0);
    EXPECT_GE(a.flakes().all().back().settleT, 0);
}

TEST_F(FlakeTest, LumpsRestOnTheOpenGroundOnlyOverTheScene) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    ASSERT_TRUE(a.flakes().spawnChunk({100, 5}, {0, -100}, 1, true, 0));
    ASSERT_TRUE(a.flakes().spawnChunk({-5, 5}, {0, -100}, 1, true, 0));
    ASSERT_TRUE(a.flakes().spawnChunk({1440, 5}, {0, -100}, 1, true, 0));
    for (int i = 0; i < 4; ++i)
        a.flakes().move(record(0.02));
    ASSERT_EQ(a.flakes().all().size(), 3u);
    EXPECT_EQ(a.flakes().all()[0].p.y(), 2);
    EXPECT_GE(a.flakes().all()[0].settleT, 0);
    EXPECT_LT(a.flakes().all()[1].settleT, 0) << "off the left edge it falls on";
    EXPECT_LT(a.flakes().all()[2].settleT, 0) << "at x = w it falls on";
    for (int i = 0; i < 20; ++i)
        a.flakes().move(record(0.02));
    EXPECT_EQ(a.flakes().all().size(), 1u) << "the others left through the bottom";
    for (int i = 0; i < 60; ++i)
        a.flakes().move(record(0.02));
    EXPECT_TRUE(a.flakes().all().empty()) << "a resting lump fades out after 1.6 s";
    EXPECT_EQ(a.flakes().chunkCount(), 0);
}

TEST_F(FlakeTest, RestingFlakeFollowsItsDriftAndFallsWhenTheDriftIsReplaced) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    SurfacePtr s = a.addSurface(DriftKey::ofWindow(3), 200, 500, 200);
    plainFlake({301, 501}, 1);
    a.flakes().move(record(0.05));
    ASSERT_EQ(a.flakes().all().back().settleT, 0);

    s->setGeometry(250, 520, 200); // the window moved
    a.flakes().move(record(0.01));
    EXPECT_NEAR(a.flakes().all().back().p.x(), 351, 1);
    EXPECT_EQ(a.flakes().all().back().p.y(), 520);

    test::cover(*s, {{50, 0}}); // another window covers the spot
    a.flakes().move(record(0.01));
    EXPECT_TRUE(a.flakes().all().back().node->isHidden());
    test::cover(*s, {});

    // The drift is replaced by a new object under the same key: the flake is released.
    a.removeSurface(DriftKey::ofWindow(3));
    SurfacePtr replacement = a.addSurface(DriftKey::ofWindow(3), 250, 520, 200);
    a.flakes().move(record(0.01));
    const Flake& f = a.flakes().all().back();
    EXPECT_LT(f.settleT, 0);
    EXPECT_TRUE(f.rest.expired());
    EXPECT_GT(f.noLand, 0) << "it may not land again at once";
}

TEST_F(FlakeTest, FlakeOnADriftThatIsGoneKeepsRestingUntilItFades) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    a.addSurface(DriftKey::ofWindow(3), 200, 500, 200);
    plainFlake({301, 501}, 1);
    a.flakes().move(record(0.05));
    a.removeSurface(DriftKey::ofWindow(3)); // nobody holds the drift any more
    a.flakes().move(record(0.3));
    ASSERT_EQ(a.flakes().all().size(), 1u);
    EXPECT_GE(a.flakes().all().back().settleT, 0);
    a.flakes().move(record(0.6));
    EXPECT_TRUE(a.flakes().all().empty());
}

TEST_F(FlakeTest, DestroyingASceneLeavesNoDanglingDriftReferences) {
    noWind(Weather::steady);
    SurfacePtr kept;
    std::weak_ptr<Surface> watched;
    {
        auto owned = makeScene();
        SnowSceneAccess a{*owned};
        kept = a.addSurface(DriftKey::ofWindow(3), 200, 500, 200);
        watched = a.addSurface(DriftKey::ofWindow(4), 600, 500, 200);
        a.flakes().newFlake(a.frameAt(clock.media()), 501.0);
    }
    EXPECT_TRUE(watched.expired()) << "the scene owned its drifts";
    EXPECT_EQ(kept->node->parent(), nullptr) << "a drift outliving its scene has no parent left";
}

TEST_F(FlakeTest, LeavingTheSceneRemovesTheFlake) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    plainFlake({100, -11}, 1);
    plainFlake({2441, 500}, 1);
    ASSERT_TRUE(a.flakes().spawnChunk({100, 1299}, {0, 200}, 1, true, 0));
    a.flakes().move(record(0.05));
    EXPECT_TRUE(a.flakes().all().empty());
    EXPECT_EQ(a.flakes().chunkCount(), 0);
}

TEST_F(FlakeTest, PooledSpritesComeBackPlain) {
    settings.setWeather(Weather::steady);
    SnowSceneAccess a = access();
    a.flakes().newFlake(record(), 300.0);
    SpriteNodePtr sprite = a.flakes().all().back().node;
    // Everything decorations and fades do to a sprite.
    sprite->setTexture(Tex::star());
    sprite->setZRotation(1.1);
    sprite->setXScale(0.6);
    sprite->setColor(QColor(255, 214, 107));
    sprite->setColorBlendFactor(0.55);
    sprite->setZPosition(12);
    sprite->run(Action::fadeOut(0.7), QStringLiteral("gonly"));
    a.flakes().removeFlake(a.flakes().all().size() - 1);

    EXPECT_TRUE(sprite->isHidden());
    EXPECT_EQ(sprite->texture(), Tex::flake());
    EXPECT_EQ(sprite->zRotation(), 0);
    EXPECT_EQ(sprite->xScale(), 1);
    EXPECT_EQ(sprite->color(), QColor(Qt::white));
    EXPECT_EQ(sprite->colorBlendFactor(), 0);
    EXPECT_EQ(sprite->zPosition(), 10);
    EXPECT_FALSE(sprite->hasActions());

    ASSERT_TRUE(a.flakes().spawnChunk({50, 50}, {0, 0}, 1, true, 0));
    EXPECT_EQ(a.flakes().all().back().node, sprite) << "the next flake reuses it";
    EXPECT_FALSE(sprite->isHidden());
    EXPECT_TRUE(a.flakes().pool().empty());
}

TEST_F(FlakeTest, RestingLifetimesByKind) {
    noWind(Weather::steady);
    SnowSceneAccess a = access();
    a.addSurface(DriftKey::ground(), 0, 0, 1440);
    plainFlake({301, 1}, 1);
    Flake& star = plainFlake({501, 1}, 0);
    star.kind = Flake::Kind::star;
    ASSERT_TRUE(a.flakes().spawnChunk({701, 1}, {0, -50}, 1, true, 0));
    a.flakes().move(record(0.05));
    for (const Flake& f : a.flakes().all())
        ASSERT_EQ(f.settleT, 0);
    a.flakes().move(record(0.05));
    for (int i = 0; i < 16; ++i)
        a.flakes().move(record(0.05)); // 0.85 s
    EXPECT_EQ(a.flakes().all().size(), 2u) << "a flake fades in 0.8 s";
    for (int i = 0; i < 16; ++i)
        a.flakes().move(record(0.05)); // 1.65 s
    ASSERT_EQ(a.flakes().all().size(), 1u) << "a lump in 1.6 s";
    while (a.flakes().all().back().settleT < 4.0)
        a.flakes().move(record(0.05));
    EXPECT_LE(a.flakes().all().back().node->alpha(), 0.43) << "a star fades over its last 1.2 s";
    for (int i = 0; i < 12; ++i)
        a.flakes().move(record(0.05));
    EXPECT_TRUE(a.flakes().all().empty()) << "a star rests 4.5 s";
}

} // namespace

namespace {

TEST_F(FlakeTest, TestStarsNeedTheSwitchAndTheSetting) {
    settings.setWeather(Weather::blizzard);
    // Stars in 600 new flakes of a scene made with the switches as they are now.
    const auto stars = [&] {
        const std::shared_ptr<SnowScene> scene = makeScene();
        SnowSceneAccess a{*scene};
        for (int i = 0; i < 600; ++i)
            a.flakes().newFlake(a.frameAt(clock.media()), 500.0);
        int n = 0;
        for (const Flake& f : a.flakes().all()) {
            if (f.kind != Flake::Kind::star) continue;
            ++n;
            EXPECT_EQ(f.mass, 0);
            EXPECT_GE(f.depth, 0.55);
            EXPECT_EQ(f.node->texture(), Tex::star());
        }
        return n;
    };
    EXPECT_EQ(stars(), 0) << "no switch";
    switches.testStars = true;
    const int some = stars();
    EXPECT_GT(some, 60);
    EXPECT_LT(some, 140) << "about one in six";
    settings.setStars(false);
    EXPECT_EQ(stars(), 0) << "the stars setting is off";
}

} // namespace

namespace {

TEST_F(FlakeTest, MotionFollowsGravityFallSpeedAndADecayingPush) {
    noWind(Weather::light); // no wind, no gust term for plain flakes
    SnowSceneAccess a = access();
    ASSERT_TRUE(a.flakes().spawnChunk({700, 800}, {30, 100}, 1, false, 0));
    Flake& plain = plainFlake({300, 800}, 1);
    plain.v = {100, 0}; // a push from the pointer
    a.flakes().move(record(0.05));

    const Flake& lump = a.flakes().all()[a.flakes().all().size() - 2];
    EXPECT_NEAR(lump.v.dy, 100 - 820 * 0.05, 1e-9);
    EXPECT_NEAR(lump.v.dx, 30 - 30 * 0.6 * 0.05, 1e-9) << "carried toward 40 % of no wind";
    EXPECT_NEAR(lump.p.y(), 800 + (100 - 41) * 0.05, 1e-9);

    const Flake& f = a.flakes().all().back();
    const double fall = (0.5 * 0.75 + 0.45) * 50;
    EXPECT_NEAR(f.p.y(), 800 - fall * 0.05, 1e-9);
    EXPECT_NEAR(f.p.x(), 300 + 100 * 0.05, 1e-9);
    EXPECT_NEAR(f.v.dx, 100 * std::pow(0.15, 0.05), 1e-9) << "the push loses 85 % per second";
    EXPECT_EQ(f.node->position(), f.p);
}

} // namespace
