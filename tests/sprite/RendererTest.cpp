/*
 * Checks the renderer's incremental drawing against full renders, and its bookkeeping through
 * stats(). Each frame, prepare takes the scene, the target size in points and a pixel ratio, and
 * returns the region that changed. paint then draws that region into a painter, either by writing
 * the image itself or by going through QPainter, and paintsDirectly reports which. Comparisons use
 * difference, which reports "same" or where two images differ. The file also covers the regions a
 * window flushes and how mouse events reach a scene.
 */
#include "sprite/Renderer.h"

#include "SpriteTestUtil.h"
#include "foundation/Random.h"
#include "sprite/Action.h"
#include "sprite/EmitterNode.h"
#include "sprite/ScenePointer.h"
#include "sprite/ShapeNode.h"
#include "sprite/SpriteNode.h"
#include "sprite/SpriteWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QtMath>
#include <functional>
#include <gtest/gtest.h>

namespace flurrin {
namespace {

// A soft round texture, so filtering and partial alpha show up in the comparison.
TexturePtr softDot() {
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Opaque white at the centre fades to transparent at radius 16, so the picture holds every
    // level of alpha.
    QRadialGradient g(16, 16, 16);
    g.setColorAt(0, QColor(255, 255, 255, 255));
    g.setColorAt(1, QColor(200, 220, 255, 0));
    p.fillRect(img.rect(), g);
    p.end();
    return Texture::fromImage(img, true);
}

// "same" or where and how much two pictures differ.
std::string difference(const QImage& a, const QImage& b) {
    // A mismatch in size or format is reported before any pixel is read.
    if (a.size() != b.size() || a.format() != b.format()) return "size or format";
    int count = 0, worst = 0;
    QPoint at;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel's difference is its largest channel difference, alpha included.
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (d == 0) continue;
            // Strictly greater, so the pixel reported is the first worst one in row order.
            if (d > worst) {
                worst = d;
                at = QPoint(x, y);
            }
            ++count;
        }
    if (count == 0) return "same";
    return std::to_string(count) + " pixels differ, worst " + std::to_string(worst) + " at " +
           std::to_string(at.x()) + "," + std::to_string(at.y());
}

struct RepaintCase {
    const char* name;
    // Value passed to setTileSize. It is 0 in the "exact" case.
    int tile;
    // Device pixels per point, used both for the target image and for prepare.
    double dpr;
    bool storeClears;     // the target clears the region to transparent itself, as a backing store does
    bool clipped = false; // a painter that clips (to the whole image) makes paint() go through QPainter
};

// Keeps an image up to date with incremental repaints, as an overlay's backing store would be.
struct IncrementalTarget {
    Renderer renderer;
    QImage image;
    QSize points;
    RepaintCase setup;

    // The image is sized in device pixels, rounded up: 240 by 160 points at a ratio of 1.5 gives
    // 360 by 240.
    IncrementalTarget(QSize size, const RepaintCase& c)
        : image(QSize(qCeil(size.width() * c.dpr), qCeil(size.height() * c.dpr)),
                QImage::Format_ARGB32_Premultiplied)
        , points(size)
        , setup(c) {
        image.fill(Qt::red); // whatever is left unpainted shows
        image.setDevicePixelRatio(c.dpr);
        renderer.setTileSize(c.tile);
    }
    void frame(const Scene& scene) {
        const QRegion dirty = renderer.prepare(scene, points, setup.dpr);
        QPainter p(&image);
        if (setup.storeClears) {
            // Source mode makes the clear replace the red instead of blending over it.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : dirty)
                p.fillRect(r, Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (setup.clipped) p.setClipRect(QRect(QPoint(0, 0), points));
        // A clip rules out direct painting, so paintsDirectly must be the opposite of the clip
        // setting.
        EXPECT_EQ(renderer.paintsDirectly(p), !setup.clipped);
        // The renderer is told whether the region under it is already transparent or may still
        // hold anything, such as the previous frame's pixels.
        renderer.paint(p, dirty,
                       setup.storeClears ? Renderer::Under::Transparent : Renderer::Under::Anything);
    }
    QImage pixels() const {
        // The copy has its ratio reset to 1, so it can be compared pixel for pixel.
        QImage out = image;
        out.setDevicePixelRatio(1);
        return out;
    }
};

class IncrementalRepaint : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(IncrementalRepaint, GivesTheSamePixelsAsAFullRepaint) {
    // Seeding rnd makes every parameter case build and move the same scene.
    seedSharedRandom(77);
    auto scene = test::makeScene(240, 160);
    const auto dot = softDot();
    std::vector<SpriteNodePtr> flakes;
    // Creates 40 flakes with random size, place, turn and alpha, spread over z 0, 1 and 2.
    for (int i = 0; i < 40; ++i) {
        auto s = SpriteNode::make(dot, QSizeF(rnd(5, 21), rnd(5, 21)));
        s->setPosition(rnd(0, 240), rnd(0, 160));
        s->setZRotation(rnd(0, 6));
        s->setAlpha(rnd(0.4, 1));
        s->setZPosition(i % 3);
        scene->addChild(s);
        flakes.push_back(s);
    }
    auto drift = ShapeNode::make();
    drift->setFillColor(QColor(230, 240, 255));
    drift->setStrokeColor(QColor(120, 140, 200, 128));
    // Z 1.5 puts the shape between two layers of flakes.
    drift->setZPosition(1.5);
    scene->addChild(drift);
    auto group = Node::make();
    group->setPosition(120, 80);
    // The mirrored group turns the tinted sprite, the additive sprite and the emitter under a
    // negative x scale.
    group->setXScale(-1);
    scene->addChild(group);
    auto tinted = SpriteNode::make(dot, QSizeF(30, 30));
    tinted->setColor(QColor(255, 200, 80));
    group->addChild(tinted);
    auto glow = SpriteNode::make(dot, QSizeF(40, 40));
    glow->setBlendMode(BlendMode::Add);
    glow->setPosition(20, 10);
    group->addChild(glow);
    auto sparks = EmitterNode::make(dot);
    sparks->particleBirthRate = 30;
    sparks->particleLifetime = 0.3;
    sparks->particleSize = QSizeF(6, 6);
    sparks->particleSpeed = 60;
    sparks->emissionAngleRange = 6.28;
    sparks->setTargetNode(scene);
    group->addChild(sparks);
    auto plain = SpriteNode::make(QColor(40, 80, 160, 200), QSizeF(20, 12));
    plain->setPosition(200, 40);
    scene->addChild(plain);

    IncrementalTarget target(QSize(240, 160), GetParam());
    const double dpr = GetParam().dpr;
    double now = 0;
    for (int frame = 0; frame < 40; ++frame) {
        now += 1.0 / 60;
        for (std::size_t i = 0; i < flakes.size(); ++i) {
            auto& f = flakes[i];
            // A flake is skipped whenever i + frame is a multiple of 7, so some flakes stand still
            // each frame.
            if ((static_cast<int>(i) + frame) % 7 == 0) continue; // some stand still
            f->setPosition(f->position() + QPointF(rnd(-1.5, 1.5), -rnd(0.2, 1.8)));
            // A flake that drifts below y -10 is put back at y 170.
            if (f->position().y() < -10) f->setPosition(f->position().x(), 170);
        }
        // Frame f hides flake f when f is even and shows it when f is odd.
        flakes[static_cast<std::size_t>(frame % 40)]->setHidden(frame % 2 == 0); // vanish and reappear
        QPainterPath path;
        path.moveTo(-2, -2);
        for (int x = 0; x <= 240; x += 12)
            path.lineTo(x, 20 + 6 * std::sin(x * 0.05 + frame * 0.2));
        path.lineTo(242, -2);
        path.closeSubpath();
        // The path is replaced only every fifth frame, so the other frames keep the shape's
        // raster.
        if (frame % 5 == 0) drift->setPath(path);
        tinted->setColorBlendFactor((frame % 4) / 4.0);
        group->setZRotation(frame * 0.05);
        // The group is at half alpha on frames 9, 19, 29 and 39.
        group->setAlpha(frame % 10 == 9 ? 0.5 : 1);
        if (frame == 20) plain->removeFromParent();
        if (frame == 25) scene->addChild(plain);
        // From frame 30 no new sparks are born, while the live ones run out their lifetime.
        if (frame == 30) sparks->particleBirthRate = 0;
        scene->update(now);

        target.frame(*scene);
        // A full repaint along the same path: the first frame of a fresh target.
        QImage full;
        // The clipped case draws through QPainter, so its reference is a fresh target's first
        // frame rather than renderToImage.
        if (GetParam().clipped) {
            IncrementalTarget fresh(QSize(240, 160), GetParam());
            fresh.frame(*scene);
            full = fresh.pixels();
        } else {
            full = scene->renderToImage(dpr);
        }
        // ASSERT stops at the first frame that differs, and the message names that frame.
        ASSERT_EQ(difference(target.pixels(), full), "same") << "frame " << frame;
    }
}

// "ratio1_5" combines a fractional ratio with a store that clears itself, and "throughPainter"
// adds the clip to that setup.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementalRepaint,
    ::testing::Values(RepaintCase{"exact", 0, 1, false}, RepaintCase{"tiles16", 16, 1, false},
                      RepaintCase{"tiles32", 32, 1, false}, RepaintCase{"storeClears", 8, 1, true},
                      RepaintCase{"ratio2", 16, 2, false}, RepaintCase{"ratio1_5", 8, 1.5, true},
                      RepaintCase{"throughPainter", 8, 1.5, false, true}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Renderer, PaintsDirectlyOnlyIntoUnclippedPremultipliedImagesInDevicePixels) {
    struct Case {
        const char* name;
        QImage::Format format;
        double imageRatio;
        double preparedRatio;
        std::function<void(QPainter&)> setUp;
        bool direct;
    };
    const auto nothing = [](QPainter&) {};
    // Direct painting is expected only for premultiplied ARGB at the ratio given to prepare, with
    // no clip and no transform. Each other case breaks exactly one of these conditions.
    const Case cases[] = {
        {"plain", QImage::Format_ARGB32_Premultiplied, 1, 1, nothing, true},
        {"ratio", QImage::Format_ARGB32_Premultiplied, 1.5, 1.5, nothing, true},
        {"ratioNotPrepared", QImage::Format_ARGB32_Premultiplied, 2, 1, nothing, false},
        {"straightAlpha", QImage::Format_ARGB32, 1, 1, nothing, false},
        {"opaqueFormat", QImage::Format_RGB32, 1, 1, nothing, false},
        {"clipped", QImage::Format_ARGB32_Premultiplied, 1, 1, [](QPainter& p) { p.setClipRect(0, 0, 5, 5); },
         false},
        {"moved", QImage::Format_ARGB32_Premultiplied, 1, 1, [](QPainter& p) { p.translate(3, 0); }, false},
        {"scaled", QImage::Format_ARGB32_Premultiplied, 1, 1, [](QPainter& p) { p.scale(2, 2); }, false},
    };
    auto scene = test::makeScene(20, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(40, 20, c.format);
        image.setDevicePixelRatio(c.imageRatio);
        Renderer r;
        r.prepare(*scene, QSize(20, 10), c.preparedRatio);
        QPainter p(&image);
        c.setUp(p);
        EXPECT_EQ(r.paintsDirectly(p), c.direct);
    }
}

TEST(Renderer, AStillSceneRepaintsNothingAndAMoveRepaintsOldAndNewPlace) {
    auto scene = test::makeScene(200, 100);
    auto s = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(10, 10));
    s->setPosition(20, 50);
    scene->addChild(s);
    Renderer r;
    // Tile size 0 keeps the dirty region exact, so its shape can be checked.
    r.setTileSize(0);
    EXPECT_EQ(r.prepare(*scene, QSize(200, 100)), QRegion(0, 0, 200, 100));
    // A second prepare with nothing changed marks nothing dirty.
    EXPECT_TRUE(r.prepare(*scene, QSize(200, 100)).isEmpty());

    s->setPosition(150, 50);
    const QRegion dirty = r.prepare(*scene, QSize(200, 100));
    // View y of the sprite's centre: 100 - 50 = 50.
    EXPECT_TRUE(dirty.contains(QPoint(20, 50)));
    EXPECT_TRUE(dirty.contains(QPoint(150, 50)));
    // The point midway between the two places is not dirty, so the old and new places stay
    // separate rectangles.
    EXPECT_FALSE(dirty.contains(QPoint(85, 50)));
    // The sprite is 10 points high, and the region stays under 20.
    EXPECT_LT(dirty.boundingRect().height(), 20);

    // A fade below the blend's step repaints nothing; one of a step repaints the sprite.
    s->setAlpha(0.999);
    // A change of 0.001 of 255 is a quarter of one level. The 0.01 change below is two and a half
    // levels, which does show.
    EXPECT_TRUE(r.prepare(*scene, QSize(200, 100)).isEmpty());
    s->setAlpha(0.99);
    EXPECT_TRUE(r.prepare(*scene, QSize(200, 100)).contains(QPoint(150, 50)));
    // A changed texture alone dirties the sprite.
    s->setTexture(test::solidTexture(Qt::red));
    EXPECT_TRUE(r.prepare(*scene, QSize(200, 100)).contains(QPoint(150, 50)));
    // A new size repaints everything.
    EXPECT_EQ(r.prepare(*scene, QSize(220, 100)), QRegion(0, 0, 220, 100));
}

TEST(Renderer, ReleasedItKeepsNoPicturesAndRepaintsEverythingNext) {
    auto scene = test::makeScene(200, 100);
    auto s = SpriteNode::make(softDot(), QSizeF(13.3, 13.3));
    s->setPosition(40.3, 50.2);
    scene->addChild(s);
    Renderer r;
    r.prepare(*scene, QSize(200, 100));
    // The first prepare kept at least one picture in its cache.
    ASSERT_GT(r.stats().cacheBytes, 0);
    r.release();
    EXPECT_FALSE(r.isValid());
    s->setHidden(true);
    // After release the whole view is dirty, even though the only sprite is hidden, and nothing is
    // cached again.
    EXPECT_EQ(r.prepare(*scene, QSize(200, 100)), QRegion(0, 0, 200, 100));
    EXPECT_EQ(r.stats().cacheBytes, 0);
}

TEST(Renderer, ParticlesRepaintTheirOwnPlacesNotTheBoxAroundThemAll) {
    auto scene = test::makeScene(600, 100);
    auto sparks = EmitterNode::make(test::solidTexture(Qt::white));
    sparks->particleBirthRate = 1;
    sparks->numParticlesToEmit = 2;
    sparks->particleLifetime = 10;
    sparks->particleSize = QSizeF(6, 6);
    sparks->particleSpeed = 200; // rightwards
    sparks->setPosition(20, 50);
    scene->addChild(sparks);
    sparks->advanceSimulationTime(2.5); // one a second: some 300 points along, then some 100
    ASSERT_EQ(sparks->particles().size(), 2u);
    Renderer r;
    r.setTileSize(0);
    r.prepare(*scene, QSize(600, 100));
    sparks->advanceSimulationTime(0.05);
    // Another 0.05 s at speed 200 moves each particle about 10 points.
    const QRegion dirty = r.prepare(*scene, QSize(600, 100));
    // Particles lie in the emitter's space, 20 points from the scene's left.
    for (const auto& p : sparks->particles())
        EXPECT_TRUE(dirty.contains(QPoint(qRound(20 + p.position.x()), 50))) << p.position.x();
    const double between =
        20 + (sparks->particles()[0].position.x() + sparks->particles()[1].position.x()) / 2;
    // The midpoint between the two particles stays clean.
    EXPECT_FALSE(dirty.contains(QPoint(qRound(between), 50))) << between;
    // Each particle is 6 high, so the region stays under 12 tall.
    EXPECT_LT(dirty.boundingRect().height(), 12);
}

TEST(Renderer, MovesByWholePixelsReuseTheResampledPictureAndTinyMovesRepaintNothing) {
    auto scene = test::makeScene(200, 100);
    auto s = SpriteNode::make(softDot(), QSizeF(13.3, 13.3));
    s->setZRotation(0.4);
    s->setPosition(40.3, 50.2);
    scene->addChild(s);
    Renderer r;
    r.prepare(*scene, QSize(200, 100));
    // resampled counts the pictures resampled in the last prepare. The turned sprite with a
    // fractional size needs one.
    EXPECT_EQ(r.stats().resampled, 1);

    // A move of (7, -6) keeps the fractional parts .3 and .2, so the place is repainted but the
    // picture is reused.
    s->setPosition(47.3, 44.2);
    EXPECT_FALSE(r.prepare(*scene, QSize(200, 100)).isEmpty());
    EXPECT_EQ(r.stats().resampled, 0);

    // Below what the eye can see: a twentieth of a pixel, a thousandth of a radian.
    s->setPosition(47.25, 44.2);
    s->setZRotation(0.401);
    // These two tiny changes together still leave the region empty.
    EXPECT_TRUE(r.prepare(*scene, QSize(200, 100)).isEmpty());
}

TEST(Renderer, APictureDrawnOneToOneOnWholePixelsIsUsedAsItIs) {
    QImage pattern(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pattern.setPixel(x, y, qRgba(x * 6, y * 8, (x * y) % 256, 255));
    auto scene = test::makeScene(200, 100);
    auto s = SpriteNode::make(Texture::fromImage(pattern, false, TextureEdges::Clamped), QSizeF(40, 30));
    s->setPosition(60, 50); // the picture's top-left corner on the pixel (40, 35)
    // The sprite is centred on its position: left edge 60 - 20 = 40, top edge 50 + 15 = 65 in
    // scene y, which is 100 - 65 = 35 in view y.
    scene->addChild(s);
    Renderer r;
    QImage target(200, 100, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&target);
    r.paint(p, r.prepare(*scene, QSize(200, 100)));
    // On whole pixels at its own size the picture needs no resampling, and its pixels are copied
    // exactly.
    EXPECT_EQ(r.stats().resampled, 0);
    for (const QPoint at : {QPoint(0, 0), QPoint(39, 0), QPoint(17, 13), QPoint(39, 29)})
        EXPECT_EQ(target.pixel(at + QPoint(40, 35)), pattern.pixel(at)) << at.x() << "," << at.y();

    // A quarter pixel off, it is resampled.
    s->setPosition(60.25, 50);
    r.prepare(*scene, QSize(200, 100));
    EXPECT_EQ(r.stats().resampled, 1);
}

TEST(Renderer, ASmallSpinningSpriteIsResampledInWholePixelStepsOfItsEdgeALargeOneInQuarterPixels) {
    // Turning 0.005 radians a frame (a crystal's spin) for two seconds: the edge of a 14-point sprite
    // moves about 7 pixels, that of a 60-point one about 26.
    const auto resamplings = [](double side) {
        auto scene = test::makeScene(200, 200);
        auto s = SpriteNode::make(softDot(), QSizeF(side, side));
        s->setPosition(100, 100);
        scene->addChild(s);
        Renderer r;
        long long made = 0;
        for (int frame = 0; frame < 120; ++frame) {
            s->setZRotation(0.3 + frame * 0.005);
            r.prepare(*scene, QSize(200, 200));
            // made sums each frame's resampled count over the 120 frames.
            made += r.stats().resampled;
        }
        return made;
    };
    const long long small = resamplings(14), large = resamplings(60);
    // The small sprite is resampled between 3 and 16 times, near the 7 pixels its edge travels.
    // The large one is resampled on at least half of the 120 frames.
    EXPECT_GE(small, 3);
    EXPECT_LE(small, 16);
    EXPECT_GE(large, 60);
}

TEST(Renderer, ASpriteFarLargerThanTheTargetIsDrawnOnlyWhereItShows) {
    auto scene = test::makeScene(100, 80);
    // A 60000-point square turned by 0.2 covers the whole target in every frame.
    auto huge = SpriteNode::make(test::solidTexture(QColor(20, 40, 60)), QSizeF(60000, 60000));
    huge->setPosition(50.4, 40.2);
    huge->setZRotation(0.2);
    scene->addChild(huge);
    auto dot = SpriteNode::make(softDot(), QSizeF(9, 9));
    dot->setPosition(30, 30);
    scene->addChild(dot);
    IncrementalTarget target(QSize(100, 80), {"plain", 16, 1, false});
    for (int frame = 0; frame < 3; ++frame) {
        huge->setPosition(huge->position() + QPointF(0.3, 0.7));
        dot->setPosition(dot->position() + QPointF(2.5, 1.5));
        target.frame(*scene);
        const QImage full = scene->renderToImage();
        ASSERT_EQ(difference(target.pixels(), full), "same") << "frame " << frame;
        // Each frame matches a full render, and the corner shows the huge sprite's colour.
        EXPECT_EQ(full.pixel(5, 5), qRgb(20, 40, 60));
    }
}

TEST(Renderer, HiddenSubtreesAndTransparentNodesAreNotInTheDrawList) {
    auto scene = test::makeScene(100, 100);
    auto pool = Node::make();
    scene->addChild(pool);
    for (int i = 0; i < 50; ++i) {
        auto s = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(4, 4));
        s->setHidden(true);
        pool->addChild(s);
    }
    auto faded = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(4, 4));
    faded->setAlpha(0);
    scene->addChild(faded);
    auto offscreen = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(4, 4));
    offscreen->setPosition(-50, -50);
    scene->addChild(offscreen);
    Renderer r;
    r.prepare(*scene, QSize(100, 100));
    // items counts entries in the draw list. None of the 52 sprites enters it: 50 are hidden under
    // pool, one has alpha 0, and one is a 4 by 4 square wholly outside the view.
    EXPECT_EQ(r.stats().items, 0);
}

TEST(Renderer, BackgroundAdditiveAndTint) {
    auto scene = test::makeScene(10, 10);
    scene->setBackgroundColor(QColor(10, 20, 30));
    auto add = SpriteNode::make(test::solidTexture(QColor(100, 100, 100)), QSizeF(10, 10));
    add->setAnchorPoint({0, 0});
    add->setBlendMode(BlendMode::Add);
    scene->addChild(add);
    // Add sums the grey 100 with the background (10, 20, 30), giving (110, 120, 130).
    EXPECT_EQ(scene->renderToImage().pixel(5, 5), qRgb(110, 120, 130));

    add->setBlendMode(BlendMode::Alpha);
    add->setColor(QColor(255, 0, 0));
    add->setColorBlendFactor(1);
    EXPECT_EQ(scene->renderToImage().pixel(5, 5), qRgb(255, 0, 0));
    add->setColorBlendFactor(0.5);
    // A half tint gives 100 + 0.5 × (255 - 100) = 177.5, about 178.
    EXPECT_NEAR(qRed(scene->renderToImage().pixel(5, 5)), 178, 1);

    // Multiplied light keeps the grey's shading: (100, 100, 100) lit by (255, 128, 0).
    add->setColor(QColor(255, 128, 0));
    add->setColorBlendFactor(1);
    add->setTintMode(TintMode::Multiply);
    const QRgb lit = scene->renderToImage().pixel(5, 5);
    // Multiply gives 100 × 255/255 = 100, 100 × 128/255 ≈ 50 and 100 × 0 = 0.
    EXPECT_EQ(qRed(lit), 100);
    EXPECT_NEAR(qGreen(lit), 50, 1);
    EXPECT_EQ(qBlue(lit), 0);
}

TEST(Renderer, AStretchedClampedTextureFillsItsRectangleToTheEdges) {
    auto scene = test::makeScene(100, 10);
    // The 2 by 1 picture is stretched to 100 by 10, so each texel is 50 points wide.
    const QImage tiny(2, 1, QImage::Format_ARGB32_Premultiplied);
    for (const auto edges : {TextureEdges::Transparent, TextureEdges::Clamped}) {
        QImage img = tiny;
        img.fill(Qt::white);
        auto sprite = SpriteNode::make(Texture::fromImage(img, false, edges), QSizeF(100, 10));
        sprite->setAnchorPoint({0, 0});
        scene->removeAllChildren();
        scene->addChild(sprite);
        const int leftAlpha = qAlpha(scene->renderToImage().pixel(2, 5));
        // Clamped edges keep full alpha right up to the border.
        if (edges == TextureEdges::Clamped)
            EXPECT_EQ(leftAlpha, 255);
        else
            EXPECT_LT(leftAlpha, 200) << "half a texel fades: 25 points here";
    }
}

TEST(Renderer, RendersAtAScaleAndRespectsTheSceneAnchor) {
    auto scene = test::makeScene(20, 10);
    // Anchor (0.5, 0.5) puts the scene's origin at the view's centre.
    scene->setAnchorPoint({0.5, 0.5});
    auto s = SpriteNode::make(test::solidTexture(Qt::white), QSizeF(2, 2));
    scene->addChild(s);
    const QImage img = scene->renderToImage(3);
    ASSERT_EQ(img.size(), QSize(60, 30));
    // At scale 3 the image is 60 by 30, so the 2-point sprite at the origin covers (30, 15), while
    // the corner pixel stays empty.
    EXPECT_EQ(qAlpha(img.pixel(30, 15)), 255);
    EXPECT_EQ(qAlpha(img.pixel(5, 5)), 0);
}

TEST(Renderer, ShapeRasterFollowsPathChanges) {
    auto scene = test::makeScene(40, 40);
    auto shape = ShapeNode::rect(QRectF(0, 0, 10, 10));
    shape->setFillColor(Qt::red);
    shape->setStrokeColor(Qt::transparent);
    scene->addChild(shape);
    EXPECT_EQ(test::scenePixel(scene->renderToImage(), 5, 5), qRgb(255, 0, 0));
    QPainterPath p;
    p.addEllipse(QPointF(30, 30), 5, 5);
    // Setting a new path must replace the shape's raster.
    shape->setPath(p);
    const QImage img = scene->renderToImage();
    EXPECT_EQ(qAlpha(test::scenePixel(img, 5, 5)), 0);
    EXPECT_EQ(test::scenePixel(img, 30, 30), qRgb(255, 0, 0));
}

TEST(Renderer, AThinLineIsDrawnAsQPainterStrokesItWithItsEnds) {
    struct Case {
        const char* name;
        Qt::PenCapStyle cap;
        double width;
        bool leftOfStart; // whether anything shows a pixel and a half before the line's start
    };
    // Why leftOfStart differs: a round cap of width 1.25 reaches 0.625 before 10.5, to x 9.875,
    // and a square cap of width 2.5 reaches 9.25. Both extend into the pixel from 9 to 10. Flat
    // caps stop at 10.5.
    const Case cases[] = {{"flat", Qt::FlatCap, 1.25, false},
                          {"round", Qt::RoundCap, 1.25, true},
                          {"square", Qt::SquareCap, 2.5, true},
                          {"hairline", Qt::FlatCap, 0.9, false}};
    // A level start, then a wire's sag and a curve, in scene points (y up).
    QPainterPath path;
    path.moveTo(10.5, 30.5);
    path.lineTo(40.5, 30.5);
    path.lineTo(70, 18);
    path.quadTo(90, 5, 110, 24);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scene = test::makeScene(120, 40);
        auto line = ShapeNode::make(path);
        line->setStrokeColor(QColor(20, 60, 30, 240));
        line->setLineWidth(c.width);
        line->setLineCap(c.cap);
        scene->addChild(line);
        const QImage drawn = scene->renderToImage();

        QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        // The transform maps scene y to view y as 40 - y, so the level start at y 30.5 lies along
        // view row 9.
        p.setTransform(QTransform(1, 0, 0, -1, 0, 40));
        p.strokePath(path, QPen(QColor(20, 60, 30, 240), c.width, Qt::SolidLine, c.cap, Qt::RoundJoin));
        p.end();

        long long drawnInk = 0, expectedInk = 0;
        int worst = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Only alpha is compared, as a measure of ink.
                const int a = qAlpha(drawn.pixel(x, y)), b = qAlpha(expected.pixel(x, y));
                drawnInk += a;
                expectedInk += b;
                worst = std::max(worst, std::abs(a - b));
            }
        // As much ink (QPainter leaves lines under a pixel wide some 7 % short of their area).
        EXPECT_NEAR(static_cast<double>(drawnInk), static_cast<double>(expectedInk), 0.08 * expectedInk);
        // No single pixel's alpha may differ by more than 64.
        EXPECT_LE(worst, 64);
        // The level start: full along its middle row, and its end as the cap has it.
        EXPECT_GE(qAlpha(drawn.pixel(20, 9)), c.width >= 1 ? 230 : 200);
        EXPECT_EQ(qAlpha(drawn.pixel(9, 9)) > 0, c.leftOfStart) << qAlpha(drawn.pixel(9, 9));
    }
}

// What the views hand to the window system and to the scene.
TEST(SpriteWindowFlush, ExactKeepsTheRegionWholeTakesTheWindowBandsMergeEachBand) {
    const QSize size(400, 300);
    QRegion painted;
    painted += QRect(10, 10, 20, 20);
    painted += QRect(300, 40, 30, 10);  // same band as the first
    painted += QRect(50, 100, 10, 60);  // crosses from the second band into the third
    painted += QRect(390, 290, 40, 40); // partly outside the window

    // Exact flushes the painted region clipped to the window.
    EXPECT_EQ(SpriteWindow::flushRegion(painted, SpriteWindow::Flush::Exact, size),
              painted & QRect(QPoint(0, 0), size));
    // Whole flushes the entire window for any non-empty region, and nothing for an empty one.
    EXPECT_EQ(SpriteWindow::flushRegion(painted, SpriteWindow::Flush::Whole, size), QRegion(0, 0, 400, 300));
    EXPECT_TRUE(SpriteWindow::flushRegion(QRegion(), SpriteWindow::Flush::Whole, size).isEmpty());

    const QRegion bands = SpriteWindow::flushRegion(painted, SpriteWindow::Flush::Bands, size);
    EXPECT_TRUE((painted & QRect(QPoint(0, 0), size)).subtracted(bands).isEmpty()) << "covers what changed";
    const int h = SpriteWindow::flushBandHeight;
    std::vector<QRect> rects(bands.begin(), bands.end());
    ASSERT_EQ(rects.size(), 4u);
    // The first two rectangles share the top band, so they merge into their bounding box.
    EXPECT_EQ(rects[0], QRect(QPoint(10, 10), QPoint(329, 49)));
    EXPECT_EQ(rects[1], QRect(QPoint(50, 100), QPoint(59, 2 * h - 1)));
    // The third rectangle crosses the band boundary at 2h and is split there, keeping its edges at
    // 100 and 159.
    EXPECT_EQ(rects[2], QRect(QPoint(50, 2 * h), QPoint(59, 159)));
    // The last rectangle is clipped to the window's corner at (399, 299).
    EXPECT_EQ(rects[3], QRect(QPoint(390, 290), QPoint(399, 299)));
}

TEST(SpriteWindowFlush, AdaptiveFlushesFewRectanglesAsTheyAreAndManyAsTheWholeWindow) {
    const QSize size(400, 300); // 120000 pixels: the cost of about 29 rectangles
    // Lays 6 by 6 squares on a 20-point grid, 19 to a row.
    auto scattered = [](int count) {
        QRegion r;
        for (int i = 0; i < count; ++i)
            r += QRect((i % 19) * 20, (i / 19) * 20, 6, 6);
        return r;
    };
    // Twenty rectangles are flushed as they are. Forty become the whole window.
    EXPECT_EQ(SpriteWindow::flushRegion(scattered(20), SpriteWindow::Flush::Adaptive, size), scattered(20));
    EXPECT_EQ(SpriteWindow::flushRegion(scattered(40), SpriteWindow::Flush::Adaptive, size),
              QRegion(0, 0, 400, 300));
    // One rectangle over most of the window is still flushed as it is.
    EXPECT_EQ(SpriteWindow::flushRegion(QRegion(0, 0, 390, 290), SpriteWindow::Flush::Adaptive, size),
              QRegion(0, 0, 390, 290));
    EXPECT_TRUE(SpriteWindow::flushRegion(QRegion(), SpriteWindow::Flush::Adaptive, size).isEmpty());
}

// Records each handler call as the handler's name, the location rounded to whole points, and the
// click count.
class PointerScene : public Scene {
public:
    PointerScene()
        : Scene(QSizeF(100, 50)) {}
    std::vector<std::string> log;

    void mouseDown(const PointerEvent& e) override { note("down", e); }
    void rightMouseDown(const PointerEvent& e) override { note("right", e); }
    void mouseDragged(const PointerEvent& e) override { note("drag", e); }
    void mouseUp(const PointerEvent& e) override { note("up", e); }

private:
    void note(const char* what, const PointerEvent& e) {
        log.push_back(std::string(what) + " " + std::to_string(qRound(e.location.x())) + "," +
                      std::to_string(qRound(e.location.y())) + " x" + std::to_string(e.clickCount));
    }
};

TEST(ScenePointer, MouseEventsReachTheSceneInSceneCoordinates) {
    PointerScene scene;
    const QPointF at(10, 5); // view: 5 below the top of a 50 high scene
    // A mouse of the test's own: without an application the default device would never be freed.
    const QPointingDevice mouse(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                                QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1,
                                3);
    auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QMouseEvent e(type, at, at, button, buttons, Qt::NoModifier, &mouse);
        deliverMouseEvent(&scene, e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton); // hovering is no drag
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton);
    send(QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton);
    // A null scene adds nothing to the log.
    deliverMouseEvent(nullptr, QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton,
                                           Qt::NoModifier, &mouse));
    // View (10, 5) becomes scene (10, 45) in the 50-high scene. The double click arrives as a
    // second down with count 2. The hover, the middle press and the right release add no entry.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"down 10,45 x1", "down 10,45 x2", "drag 10,45 x1",
                                                   "up 10,45 x1", "right 10,45 x1"}));
}

} // namespace
} // namespace flurrin
