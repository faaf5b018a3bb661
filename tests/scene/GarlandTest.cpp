#include "scene/festive/Garland.h"

#include "scene/festive/FestiveArt.h"

#include <QLineF>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace flurrin {
namespace {

constexpr double pi = std::numbers::pi;

TEST(Garland, LayoutOfAThousandPointGarland) {
    const GarlandPtr g = Garland::make(1000, 870);
    const double starts[] = {0, 118.209, 273.823, 395.575, 561.585, 720.475, 857.726};
    const int bulbs[] = {4, 5, 4, 5, 5, 4, 4};
    const double sags[] = {15.906, 13.827, 15.631, 22.001, 22.742, 17.892, 15.7};
    ASSERT_EQ(g->loops().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const Garland::Loop& loop = g->loops()[i];
        EXPECT_NEAR(loop.x0, starts[i], 0.001) << i;
        EXPECT_EQ(loop.bulbs, bulbs[i]) << i;
        EXPECT_NEAR(loop.sag, sags[i], 0.001) << i;
        EXPECT_EQ(loop.i, static_cast<int>(i));
        EXPECT_NEAR(g->hooks()[i]->position().x(), starts[i], 0.001);
        EXPECT_EQ(g->hooks()[i]->position().y(), 870);
    }
    EXPECT_DOUBLE_EQ(g->loops().back().x0 + g->loops().back().len, 1000);
    ASSERT_EQ(g->bulbs().size(), 31u);
    // Colours cycle along the whole garland, continuing across loops.
    for (std::size_t n = 0; n < g->bulbs().size(); ++n) {
        const Garland::Bulb& b = g->bulbs()[n];
        EXPECT_EQ(b.idx, static_cast<int>(n));
        EXPECT_EQ(b.base->texture(), FestiveArt::bulbs()[n % 5]);
        EXPECT_EQ(b.lit->texture(), FestiveArt::bulbsLit()[n % 5]);
    }
    EXPECT_EQ(g->zPosition(), 30);
    // Two strands of 23 points per loop, twisted about a line from hook to hook.
    ASSERT_EQ(g->wires().size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        const QPainterPath& a = g->wires()[i].a->path();
        const QPainterPath& b = g->wires()[i].b->path();
        ASSERT_EQ(a.elementCount(), 23);
        ASSERT_EQ(b.elementCount(), 23);
        const auto mid = [&](int j) { return (QPointF(a.elementAt(j)) + QPointF(b.elementAt(j))) / 2; };
        EXPECT_LT(QLineF(mid(0), QPointF(starts[i], 870)).length(), 0.001) << i;
        EXPECT_LT(QLineF(mid(22), QPointF(i + 1 < 7 ? starts[i + 1] : 1000, 870)).length(), 0.001) << i;
    }
}

TEST(Garland, NoWidthGivesNoLoops) {
    for (const double width : {0.0, -5.0}) {
        const GarlandPtr g = Garland::make(width, 100);
        EXPECT_TRUE(g->loops().empty()) << width;
        EXPECT_TRUE(g->bulbs().empty()) << width;
        g->update(1.0 / 60);
    }
}

TEST(Garland, BulbsHangFromTheWireWithTheirHaloBelow) {
    const GarlandPtr g = Garland::make(1000, 870);
    g->update(3.7);
    for (const Garland::Bulb& b : g->bulbs()) {
        EXPECT_EQ(b.base->position(), b.lit->position());
        EXPECT_LT(b.base->position().y(), 870);
        EXPECT_GT(b.base->position().y(), 870 - 2 * 1.07 * 22.742 - 1);
        const double theta = b.base->zRotation();
        EXPECT_LT(std::abs(theta), 0.4);
        EXPECT_NEAR(b.halo->position().x(), b.base->position().x() + 10 * std::sin(theta), 1e-9);
        EXPECT_NEAR(b.halo->position().y(), b.base->position().y() - 10 * std::cos(theta), 1e-9);
        EXPECT_NEAR(b.halo->alpha(), 0.85 * b.lit->alpha(), 1e-9);
        EXPECT_EQ(b.halo->blendMode(), BlendMode::Add);
    }
}

TEST(Garland, WiresFollowTheSwayingLoopsWithinASixthOfAPoint) {
    const GarlandPtr g = Garland::make(1000, 870);
    for (int frame = 0; frame < 30 * 60; ++frame) {
        g->update(1.0 / 30);
        const double t = g->time();
        for (const Garland::Loop& loop : g->loops()) {
            // The middle of the loop: B(1/2), halfway between the two strands.
            const double d = loop.sag * (1 + 0.07 * std::sin(1.7 * loop.i + 0.8 * t));
            const double q = 3 * std::sin(2.1 * loop.i + 0.55 * t);
            const QPointF mid(loop.x0 + loop.len / 2 + q / 2, 870 - d);
            const Garland::Wire& w = g->wires()[static_cast<std::size_t>(loop.i)];
            const QPointF a = w.a->path().elementAt(11), b = w.b->path().elementAt(11);
            ASSERT_LE(QLineF((a + b) / 2, mid).length(), 0.16) << frame << " loop " << loop.i;
        }
    }
}

// The light programmes as the recipe gives them, for comparison.
double wave(int idx, double t) {
    const double w = 0.5 + 0.5 * std::sin(0.55 * idx - 1.8 * t);
    return 0.3 + 0.7 * w * w;
}

TEST(Garland, LightProgrammesFollowEachOtherEveryFortySeconds) {
    const GarlandPtr g = Garland::make(1000, 870);
    const auto at = [&](double t) { g->update(t - g->time()); };
    // Every programme keeps the bulbs between 0.3 and 1.
    for (double t = 0; t < 170; t += 0.37) {
        at(t);
        for (int idx = 0; idx < 31; ++idx) {
            ASSERT_GE(g->glow(idx), 0.3 - 1e-9) << t;
            ASSERT_LE(g->glow(idx), 1 + 1e-9) << t;
        }
    }
    // 40 to 76 s: the wave alone.
    for (const double t : {40.0, 55.5, 76.0}) {
        at(t);
        for (int idx : {0, 7, 30})
            EXPECT_NEAR(g->glow(idx), wave(idx, t), 1e-9) << t;
    }
    // At 38 s the wave weighs half: what is left of the glow is half a twinkle (0.6 ... 1).
    at(38);
    for (int idx : {1, 12, 25}) {
        const double twinkle = 2 * g->glow(idx) - wave(idx, 38);
        EXPECT_GE(twinkle, 0.6 - 1e-9) << idx;
        EXPECT_LE(twinkle, 1 + 1e-9) << idx;
    }
    // The chase lights one colour group at a time: at 0.35 t = 30 it is group 0.
    at(30 / 0.35);
    EXPECT_NEAR(g->glow(0), 1, 1e-9);
    EXPECT_NEAR(g->glow(5), 1, 1e-9);
    EXPECT_NEAR(g->glow(2), 0.3 + 0.7 * std::exp(-1.6 * 4), 1e-9);
    // 120 s: steady; 160 s: the twinkle again, never below 0.6.
    at(125);
    for (int idx = 0; idx < 31; ++idx)
        EXPECT_NEAR(g->glow(idx), 0.9 + 0.1 * std::sin(0.4 * idx + 0.6 * 125), 1e-9);
    at(165);
    for (int idx = 0; idx < 31; ++idx)
        EXPECT_GE(g->glow(idx), 0.6 - 1e-9);
}

// ---- the bulb pictures ----

// One pixel of a bulb by the recipe: 16 samples, covered ones summed.
QRgb recipePixel(FestiveArt::RGB c, bool lit, int j, int i) {
    double sum[3] = {0, 0, 0};
    int covered = 0;
    for (int k = 0; k < 16; ++k) {
        const double x = (j + ((k % 4) + 0.5) * 0.25) / 27, m = (i + ((k / 4) + 0.5) * 0.25) / 45;
        const double r = x - 0.5, o = (m - 0.24) / 0.76;
        double col[3];
        bool hit = false;
        if (o >= 0 && o <= 1) {
            const double w = o < 0.42 ? 0.17 + 0.25 * std::sin(o / 0.42 * pi / 2)
                                      : 0.42 * std::sqrt(std::max(0.0, (1 - o) / 0.58));
            if (std::abs(r) <= w) {
                hit = true;
                const double u = r / std::max(0.001, w), s = 1 - 0.45 * u * u;
                const double rgb[3] = {c.r, c.g, c.b};
                for (int ch = 0; ch < 3; ++ch) {
                    if (lit) {
                        const double base = std::min((0.78 + 0.3 * s) * rgb[ch], 1.0);
                        const double e = 0.6 * std::exp(-(r * r / 0.03 + (o - 0.55) * (o - 0.55) / 0.09));
                        col[ch] = base + (1 - base) * e;
                    } else {
                        col[ch] = (0.3 + 0.18 * s) * rgb[ch] + 0.04;
                    }
                    if (o > 0.12 && o < 0.55 && u > -0.78 && u < -0.38)
                        col[ch] += (1 - col[ch]) * std::sin((u + 0.78) / 0.4 * pi) * (lit ? 0.5 : 0.35);
                }
            }
        }
        if (!lit && m <= 0.27 && std::abs(r) <= 0.19 - 0.02 * m / 0.27) {
            hit = true;
            double cap[3] = {0.07, 0.19, 0.11};
            if (r > -0.12 && r < -0.04) cap[0] = 0.22, cap[1] = 0.40, cap[2] = 0.27;
            if (std::abs(m - 0.09) < 0.012 || std::abs(m - 0.18) < 0.012)
                cap[0] = 0.04, cap[1] = 0.11, cap[2] = 0.07;
            std::copy(cap, cap + 3, col);
        }
        if (!hit) continue;
        ++covered;
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += col[ch];
    }
    const auto byte = [](double v) { return static_cast<int>(std::floor(std::min(255.0, 255 * v))); };
    return qRgba(byte(sum[0] / 16), byte(sum[1] / 16), byte(sum[2] / 16), byte(covered / 16.0));
}

TEST(FestiveArt, BulbPixelsFollowTheRecipe) {
    // Cap, grooves, glint, core, the narrowing point, the edge and the empty corner.
    const QPoint probes[] = {{13, 2},  {10, 6},  {13, 4}, {13, 8},  {9, 20},
                             {13, 25}, {13, 40}, {4, 22}, {20, 30}, {0, 0}};
    for (std::size_t c = 0; c < 5; ++c) {
        for (const bool lit : {false, true}) {
            const QImage& img = (lit ? FestiveArt::bulbsLit() : FestiveArt::bulbs())[c]->image();
            ASSERT_EQ(img.size(), QSize(27, 45));
            for (const QPoint& p : probes) {
                const QRgb want = recipePixel(FestiveArt::bulbRGB()[c], lit, p.x(), p.y());
                const QRgb got = img.pixel(p);
                EXPECT_NEAR(qRed(got), qRed(want), 1) << c << lit << " " << p.x() << "," << p.y();
                EXPECT_NEAR(qGreen(got), qGreen(want), 1) << c << lit << " " << p.x() << "," << p.y();
                EXPECT_NEAR(qBlue(got), qBlue(want), 1) << c << lit << " " << p.x() << "," << p.y();
                EXPECT_NEAR(qAlpha(got), qAlpha(want), 1) << c << lit << " " << p.x() << "," << p.y();
            }
        }
    }
}

TEST(FestiveArt, UnlitBulbsWearACapLitOnesGlowBelowIt) {
    const QImage& unlit = FestiveArt::bulbs()[0]->image();
    const QImage& lit = FestiveArt::bulbsLit()[0]->image();
    // The cap: opaque dark green in the top 27 %, on the centre line.
    for (int i = 1; i < 11; ++i) {
        EXPECT_EQ(qAlpha(unlit.pixel(13, i)), 255) << i;
        EXPECT_GT(qGreen(unlit.pixel(13, i)), qRed(unlit.pixel(13, i))) << i;
    }
    // The lit picture is transparent above 24 % of its height.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 27; ++j)
            ASSERT_EQ(qAlpha(lit.pixel(j, i)), 0) << j << "," << i;
    EXPECT_EQ(qAlpha(lit.pixel(13, 25)), 255);
}

TEST(FestiveArt, HaloAndSpark) {
    ASSERT_EQ(FestiveArt::halo()->pixelSize(), QSize(64, 64));
    ASSERT_EQ(FestiveArt::spark()->pixelSize(), QSize(16, 16));
    EXPECT_NEAR(qAlpha(FestiveArt::halo()->image().pixel(32, 32)), 0.85 * 255, 8); // 0.7 px off centre
    EXPECT_EQ(qAlpha(FestiveArt::halo()->image().pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(FestiveArt::spark()->image().pixel(8, 8)), 210);
    EXPECT_EQ(qAlpha(FestiveArt::spark()->image().pixel(0, 0)), 0);
    EXPECT_EQ(FestiveArt::halo().get(), FestiveArt::halo().get());
}

} // namespace
} // namespace flurrin
