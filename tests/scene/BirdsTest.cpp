#include "scene/birds/Birds.h"

#include "DriftCover.h"
#include "FeatureContext.h"
#include "RecordedSnow.h"
#include "foundation/Defaults.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/art/ArtExport.h"
#include "scene/birds/BirdArt.h"
#include "support/ManualClock.h"
#include "support/ScratchHome.h"

#include <QDir>
#include <QLineF>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

constexpr QPointF farAway{-100000, -100000};

// The drifts the birds sit on: those the test lays out.
struct FakeHabitat final : DriftList {
    std::vector<SurfacePtr> drifts;

    const std::vector<SurfacePtr>& list() const override { return drifts; }

    SurfacePtr add(DriftKey key, double x0, double y, double width, float height = 8) {
        auto s = std::make_shared<Surface>(key);
        s->setGeometry(x0, y, width);
        s->setHeights(std::vector<float>(s->heights().size(), height));
        drifts.push_back(s);
        return s;
    }
};

class BirdsTest : public ::testing::Test {
protected:
    BirdsTest() { seedSharedRandom(7); }

    // Frames of 1/60 s until every bird sits (or `seconds` pass).
    void settle(double seconds = 15) {
        for (double s = 0; s < seconds; s += 1.0 / 60) {
            frame();
            if (!birds.birds().empty() && !birds.busy()) return;
        }
    }
    void frame(double dt = 1.0 / 60) {
        t += dt;
        SceneFrame f;
        f.dt = dt;
        f.t = t;
        f.size = size;
        f.screenFrame = QRectF(QPointF(0, 0), size);
        f.input = Lazy<SceneFrame::Input>([m = mouse] { return SceneFrame::Input{m, 0, {}}; });
        birds.step(f);
    }
    // Frames until every bird has flown out of view (a few seconds at most).
    void leaveAll() {
        for (int i = 0; i < 60 * 20 && !birds.birds().empty(); ++i)
            frame();
        ASSERT_TRUE(birds.birds().empty());
    }
    Bird& first() { return *birds.birds().front(); }

    test::ScratchHome home;
    Defaults defaults{home.configHome() + QStringLiteral("/defaults.json")};
    Settings settings{defaults};
    SeededRandomSource source{42};
    FakeHabitat habitat;
    test::RecordedSnow snow;
    QSizeF size{1440, 900};
    test::ManualClock clock;
    test::FeatureContextParts parts;
    Birds birds{SceneContext{size, settings, source, {}, clock, {}, parts.workspaces, parts.switches},
                habitat, snow};
    QPointF mouse = farAway;
    double t = 0;
};

TEST_F(BirdsTest, PerchStandsOneBelowTheVisibleSnowAndIgnoresDriftsWithoutColumns) {
    const SurfacePtr s = habitat.add(DriftKey::ofWindow(1), 100, 500, 200, 6);
    test::cover(*s, {{3, 2}});
    EXPECT_DOUBLE_EQ(*Birds::perch(*s, 0), 505);
    EXPECT_DOUBLE_EQ(*Birds::perch(*s, 7), 501);   // column 3: the cap limits what shows
    EXPECT_DOUBLE_EQ(*Birds::perch(*s, -20), 505); // clamped to the first column
    EXPECT_DOUBLE_EQ(*Birds::perch(*s, 900), 505); // and to the last

    const Surface empty(DriftKey::ofWindow(2));
    ASSERT_EQ(empty.n, 0);
    EXPECT_FALSE(Birds::perch(empty, 0));
}

TEST_F(BirdsTest, VisitsComeOnlyWhenDueAndWhileTheSettingIsOn) {
    habitat.add(DriftKey::ofWindow(1), 100, 500, 400);
    frame();
    const double due = birds.nextVisit();
    EXPECT_GE(due, t + 150 - 1e-9);
    EXPECT_LE(due, t + 240);

    settings.setBirds(false);
    while (t < due + 1)
        frame(0.05);
    EXPECT_TRUE(birds.birds().empty());
    birds.callBirds(); // the shell's call works whatever the setting
    EXPECT_FALSE(birds.birds().empty());
}

TEST_F(BirdsTest, AFlockPerchesWithinTenPointsOfTheDriftsEnds) {
    // A 100 pt drift with snow only in the column 10 pt from its right end.
    const SurfacePtr s = habitat.add(DriftKey::ofWindow(1), 300, 400, 100, 0);
    s->setHeight(45, 6);
    for (int run = 0; run < 20; ++run) {
        birds.callBirds();
        for (const auto& b : birds.birds()) {
            EXPECT_GE(b->localX, 10);
            EXPECT_LE(b->localX, 90);
            EXPECT_EQ(b->state, Bird::State::arriving);
        }
    }
    // Hops stay inside the same margins.
    settle();
    for (int i = 0; i < 60 * 30; ++i) {
        frame();
        for (const auto& b : birds.birds()) {
            if (b->state != Bird::State::sitting) continue;
            ASSERT_GE(b->localX, 10);
            ASSERT_LE(b->localX, 90);
        }
    }
}

TEST_F(BirdsTest, NarrowDriftsSendTheFlockToTheGround) {
    habitat.add(DriftKey::ofWindow(1), 100, 500, 80);
    habitat.add(DriftKey::dock(), 500, 40, 60);
    const SurfacePtr ground = habitat.add(DriftKey::ground(), 0, 0, 1440, 0);
    birds.callBirds();
    ASSERT_FALSE(birds.birds().empty());
    for (const auto& b : birds.birds())
        EXPECT_EQ(b->surface.lock(), ground);
}

TEST_F(BirdsTest, NobodyComesWithoutAPlaceToSit) {
    habitat.add(DriftKey::ofWindow(1), 100, 500, 60);
    birds.callBirds();
    EXPECT_TRUE(birds.birds().empty());
    // A ground without columns is no place either.
    habitat.drifts.push_back(std::make_shared<Surface>(DriftKey::ground()));
    birds.callBirds();
    EXPECT_TRUE(birds.birds().empty());
}

TEST_F(BirdsTest, ThePointerScaresAtLessThan110Points) {
    habitat.add(DriftKey::ofWindow(1), 100, 500, 400);
    for (const double distance : {110.0, 109.0}) {
        birds.callBirds();
        settle();
        Bird& b = first();
        ASSERT_EQ(b.state, Bird::State::sitting);
        b.life = 1e9;
        mouse = b.p + QPointF(0, distance);
        frame();
        EXPECT_EQ(b.state == Bird::State::leaving, distance < 110) << distance;
        mouse = farAway;
        habitat.drifts.front()->x0 += 10; // its window moves: the rest leave
        leaveAll();
    }
}

TEST_F(BirdsTest, APointerOverTheNeighbouringDisplayIsFarAway) {
    // A drift along the right edge of the display; the bird sits 40 pt from that edge.
    habitat.add(DriftKey::ofWindow(1), 1100, 500, 340);
    for (const double fromEdge : {30.0, -30.0}) { // beyond the edge, then on this display
        birds.callBirds();
        settle();
        Bird& b = first();
        ASSERT_EQ(b.state, Bird::State::sitting);
        b.life = 1e9;
        b.localX = 300;
        frame();
        ASSERT_DOUBLE_EQ(b.p.x(), 1400);
        mouse = QPointF(size.width() + fromEdge, b.p.y()); // 70 pt or 10 pt from the bird
        frame();
        EXPECT_EQ(b.state == Bird::State::leaving, fromEdge < 0) << fromEdge;
        mouse = farAway;
        habitat.drifts.front()->x0 += 10; // its window moves: the rest leave
        leaveAll();
        habitat.drifts.front()->x0 -= 10;
    }
}

TEST_F(BirdsTest, AMovedWindowScaresItsBirdsAMovedDockDoesNot) {
    struct Case {
        Surface::Kind kind;
        QPointF shift;
        bool scared;
    } cases[] = {
        {Surface::Kind::window, {3, 0}, false}, {Surface::Kind::window, {5, 0}, true},
        {Surface::Kind::window, {0, -5}, true}, {Surface::Kind::window, {3, 3}, true}, // 4.24 pt
        {Surface::Kind::dock, {40, 12}, false},
    };
    for (const Case& c : cases) {
        habitat.drifts.clear();
        const SurfacePtr s = habitat.add(DriftKey{c.kind, 1}, 100, 300, 400);
        birds.callBirds();
        settle();
        ASSERT_FALSE(birds.busy());
        for (const auto& b : birds.birds())
            b->life = 1e9;
        s->x0 += c.shift.x();
        s->y += c.shift.y();
        frame();
        for (const auto& b : birds.birds())
            EXPECT_EQ(b->state == Bird::State::leaving, c.scared) << c.shift.x() << "," << c.shift.y();
        habitat.drifts.clear(); // the rest leave
        leaveAll();
    }
}

TEST_F(BirdsTest, CoveredSnowAndVanishedDriftsSendBirdsAway) {
    const SurfacePtr s = habitat.add(DriftKey::ofWindow(1), 100, 300, 400);
    birds.callBirds();
    settle();
    Bird& b = first();
    test::cover(*s, {{static_cast<int>(b.localX / CW), 0.5f}});
    frame();
    EXPECT_EQ(b.state, Bird::State::leaving);

    // Arriving at a drift that goes away: leave without landing.
    birds.callBirds();
    habitat.drifts.clear();
    frame();
    for (const auto& bird : birds.birds())
        EXPECT_EQ(bird->state, Bird::State::leaving);
}

TEST_F(BirdsTest, FlyingAwayGoesAwayFromThePointAndThrowsFourPuffs) {
    habitat.add(DriftKey::ofWindow(1), 100, 300, 400);
    birds.callBirds();
    settle();
    Bird& b = first();
    snow.chunks.clear();
    birds.flyAway(b, b.p - QPointF(30, 0));
    EXPECT_EQ(b.state, Bird::State::leaving);
    EXPECT_GE(b.v.dx, 180);
    EXPECT_LE(b.v.dx, 260);
    EXPECT_EQ(b.node->xScale(), -1); // facing right
    EXPECT_TRUE(b.node->actionForKey(Bird::flapKey));
    ASSERT_EQ(snow.chunks.size(), 4u);
    for (const auto& c : snow.chunks) {
        EXPECT_FLOAT_EQ(c.mass, 0.15f);
        EXPECT_TRUE(c.lands);
        EXPECT_DOUBLE_EQ(c.noLand, 0.05);
        EXPECT_NEAR(c.p.x(), b.p.x(), 5);
        EXPECT_DOUBLE_EQ(c.p.y(), b.p.y() + 2);
    }
    // Fewer only when the air is full.
    snow.chunks.clear();
    snow.inFlight = LooseSnow::chunkLimit - 2;
    birds.flyAway(b, b.p);
    EXPECT_EQ(snow.chunks.size(), 2u);
    EXPECT_LT(b.v.dx, 0); // a point not to its left: away to the left
}

TEST_F(BirdsTest, LeavingBirdsAreRemovedBeyondTheEdges) {
    habitat.add(DriftKey::ofWindow(1), 100, 300, 400);
    birds.callBirds();
    const std::size_t n = birds.birds().size();
    EXPECT_EQ(birds.root()->children().size(), n);
    habitat.drifts.clear();
    leaveAll();
    EXPECT_TRUE(birds.root()->children().empty());
}

TEST(Bird, FacesFlapsAndLands) {
    SeededRandomSource source(3);
    Bird b({0, 0}, nullptr, 20, source);
    EXPECT_GE(b.life, 35);
    EXPECT_LE(b.life, 90);
    EXPECT_EQ(b.node->zPosition(), 9);
    EXPECT_EQ(b.node->anchorPoint(), QPointF(0.5, 0.08));
    b.face(1);
    b.face(-1);
    EXPECT_EQ(b.node->xScale(), 1);
    b.face(1.5);
    EXPECT_EQ(b.node->xScale(), -1);
    b.face(-1.5);
    EXPECT_EQ(b.node->xScale(), 1);

    const ActionPtr flap = b.node->actionForKey(Bird::flapKey);
    ASSERT_TRUE(flap);
    b.fly();
    EXPECT_EQ(b.node->actionForKey(Bird::flapKey), flap); // one flap animation, not a second
    b.land();
    EXPECT_FALSE(b.node->actionForKey(Bird::flapKey));
    EXPECT_EQ(b.node->texture(), BirdArt::sit());
    b.land();
    EXPECT_EQ(b.node->texture(), BirdArt::sit());
}

// Pixel at picture point (x, y) in points, origin lower-left, 3 pixels per point.
QRgb at(const TexturePtr& t, double x, double y) {
    const QImage& img = t->image();
    return img.pixel(static_cast<int>(x * 3), img.height() - 1 - static_cast<int>(y * 3));
}

TEST(BirdArt, PicturesDifferWhereTheRecipeSays) {
    EXPECT_EQ(BirdArt::size(), QSizeF(26, 22));
    for (const TexturePtr& t : {BirdArt::sit(), BirdArt::peck(), BirdArt::fly()[0], BirdArt::fly()[1]}) {
        EXPECT_EQ(t->pixelSize(), QSize(78, 66));
        EXPECT_FALSE(t->hasMipmaps());
    }
    EXPECT_EQ(BirdArt::sit().get(), BirdArt::sit().get());

    const QImage& sit = BirdArt::sit()->image();
    const QImage& peck = BirdArt::peck()->image();
    // Only the head differs: the lower body, tail and legs are the same pixels.
    for (int y = 0; y < 66; ++y)
        for (int x = 33; x < 78; ++x)
            ASSERT_EQ(sit.pixel(x, 65 - y), peck.pixel(x, 65 - y)) << x << "," << y;
    EXPECT_NE(sit, peck);
    // The cap is black on the raised head, the red breast below, the legs only when sitting.
    EXPECT_LT(qRed(at(BirdArt::sit(), 6.2, 17.5)), 40);
    EXPECT_GT(qRed(at(BirdArt::sit(), 9, 6)), 180);
    EXPECT_GT(qAlpha(at(BirdArt::sit(), 13, 3.5)), 100);
    EXPECT_EQ(qAlpha(at(BirdArt::fly()[1], 13, 3.5)) > 100, false);
    // A flying bird's tail is level; a sitting one's points down.
    EXPECT_GT(qAlpha(at(BirdArt::fly()[0], 24, 10.5)), 200);
    EXPECT_LT(qAlpha(at(BirdArt::sit(), 24, 10.5)), 50);
    // The raised wing reaches up, the lowered one down.
    EXPECT_GT(qAlpha(at(BirdArt::fly()[0], 17, 19)), 200);
    EXPECT_GT(qAlpha(at(BirdArt::fly()[1], 17, 3)), 200);
}

TEST(BirdArt, TheArtExportWritesTheBirds) {
    QTemporaryDir dir;
    ASSERT_TRUE(exportArt(dir.path()));
    for (const char* name : {"bird-sit", "bird-peck", "bird-fly-0", "bird-fly-1"}) {
        const QImage img(QDir(dir.path()).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
        EXPECT_EQ(img.size(), QSize(78, 66)) << name;
    }
}

} // namespace
} // namespace flurrin
