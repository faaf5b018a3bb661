/*
 * Checks blit::sourceOver, blit::plus and blit::fill on premultiplied ARGB32 images. Single pixels
 * are tested against hand-worked values, the source rectangle and target position against the
 * bounds of both images, and random images against QPainter with the same composition mode and
 * opacity. Results are compared through hex, so a mismatch prints the whole pixel.
 */
#include "sprite/Blit.h"

#include <QImage>
#include <QPainter>
#include <array>
#include <gtest/gtest.h>
#include <random>

namespace flurrin {
namespace {

using Blend = void (*)(QImage&, QPoint, const QImage&, const QRect&, double);

// Fills with a premultiplied value, so callers must keep each colour channel at or below alpha.
QImage filled(QSize size, QRgb premultiplied) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(premultiplied);
    return image;
}

std::string hex(QRgb p) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08x", p);
    return text;
}

TEST(Blit, OnePixelAgainstWorkedValues) {
    struct Case {
        const char* name;
        Blend blend;
        QRgb target, source;
        double opacity;
        QRgb expected;
    };
    // overPartial worked through: source alpha 0x80 leaves 127/255 of the target, so red is 0x40 +
    // 0x20 × 0.498 ≈ 0x50 and blue is 0 + 0x80 × 0.498 ≈ 0x40. plusHalf adds half the source, so
    // alpha is 0x40 + 0x40 = 0x80.
    const Case cases[] = {
        {"overOpaqueCopies", blit::sourceOver, 0xff204080, 0xff102030, 1, 0xff102030},
        {"overTransparentLeaves", blit::sourceOver, 0xff204080, 0x00000000, 1, 0xff204080},
        {"overPartial", blit::sourceOver, 0xff204080, 0x80402000, 1, 0xff504040},
        {"overPartialOntoNothing", blit::sourceOver, 0x00000000, 0x80402000, 1, 0x80402000},
        {"overOpaqueHalf", blit::sourceOver, 0xff0000ff, 0xffff0000, 0.5, 0xff7f0080},
        {"overPartialHalf", blit::sourceOver, 0xff204080, 0x80402000, 0.5, 0xff384060},
        {"overPartialOntoPartialQuarter", blit::sourceOver, 0x40102030, 0x80402010, 0.25, 0x581e242e},
        {"overZeroOpacityLeaves", blit::sourceOver, 0xff204080, 0xffffffff, 0, 0xff204080},
        {"plusAdds", blit::plus, 0x40102030, 0x20101010, 1, 0x60203040},
        {"plusSaturates", blit::plus, 0xff80c0ff, 0x80804000, 1, 0xffffffff},
        {"plusTransparentLeaves", blit::plus, 0x40102030, 0x00000000, 1, 0x40102030},
        {"plusHalf", blit::plus, 0x40102030, 0x80402010, 0.5, 0x80303038},
        // Fades the saturated sum towards the target: 200 + 0.5 * 55, not 255.
        {"plusHalfSaturating", blit::plus, 0xffc8c8c8, 0xffc8c8c8, 0.5, 0xffe3e3e3},
        {"plusZeroOpacityLeaves", blit::plus, 0x40102030, 0xffffffff, 0, 0x40102030},
    };
    // A row of nine like pixels, so runs of several pixels and single ones both show.
    for (const auto& c : cases) {
        QImage target = filled({11, 1}, c.target);
        const QImage source = filled({9, 1}, c.source);
        // Drawn at x 1, so pixels 0 and 10 must stay as they were, showing the blend writes
        // nothing past its run.
        c.blend(target, {1, 0}, source, source.rect(), c.opacity);
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(hex(target.pixel(x, 0)), hex(x == 0 || x == 10 ? c.target : c.expected))
                << c.name << " at " << x;
    }
}

TEST(Blit, PartsOutsideEitherImageAreLeftOut) {
    // A 4 x 4 source of distinct opaque pixels onto an 8 x 8 target: target pixel p takes source
    // pixel p - (to - from.topLeft()) inside `changed`, and keeps its own elsewhere.
    struct Case {
        const char* name;
        QPoint to;
        QRect from;
        QRect changed;
    };
    const Case cases[] = {
        {"inside", {2, 3}, {0, 0, 4, 4}, {2, 3, 4, 4}},
        {"partOfTheSource", {2, 3}, {1, 2, 2, 1}, {2, 3, 2, 1}},
        {"overTheTopLeft", {-2, -1}, {0, 0, 4, 4}, {0, 0, 2, 3}},
        {"overTheBottomRight", {6, 6}, {0, 0, 4, 4}, {6, 6, 2, 2}},
        {"beyondTheSource", {1, 1}, {2, 2, 4, 4}, {1, 1, 2, 2}},
        {"beforeTheSource", {0, 2}, {-1, -1, 4, 4}, {1, 3, 3, 3}},
        {"outside", {8, 0}, {0, 0, 4, 4}, {}},
        {"empty", {2, 2}, {0, 0, 0, 3}, {}},
    };
    QImage source(4, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(40 * x + 1, 40 * y + 1, 7));
    const QRgb background = 0x40102030;
    for (const auto& c : cases)
        for (const auto& [op, blend] :
             {std::pair<const char*, Blend>{"over", blit::sourceOver}, {"plus", blit::plus}}) {
            SCOPED_TRACE(std::string(c.name) + " " + op);
            // Plus onto nothing copies too.
            QImage target = filled({8, 8}, blend == blit::plus ? 0 : background);
            const QRgb untouched = target.pixel(0, 0);
            blend(target, c.to, source, c.from, 1);
            // beforeTheSource worked through: from (−1, −1, 4, 4) is cut to the source's (0, 0, 3,
            // 3), and with shift (1, 3) those pixels land at (1, 3, 3, 3).
            const QPoint shift = c.to - c.from.topLeft();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const QPoint p(x, y);
                    const QRgb expected = c.changed.contains(p) ? source.pixel(p - shift) : untouched;
                    ASSERT_EQ(hex(target.pixel(p)), hex(expected)) << "at " << x << "," << y;
                }
        }
}

TEST(Blit, FillSetsOnlyTheRectangleInsideTheImage) {
    QImage target = filled({6, 4}, 0xff000000);
    // The rectangle is cut to x 3 to 5 and y 0 to 1, and the value lands unblended even over
    // opaque black.
    blit::fill(target, QRect(3, -2, 10, 4), 0x80402010);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(hex(target.pixel(x, y)), hex(x >= 3 && y < 2 ? 0x80402010 : 0xff000000))
                << "at " << x << "," << y;
}

// Premultiplied pixels of every kind: transparent, opaque, partial, dim and bright.
QImage randomPixels(QSize size, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const int kind = static_cast<int>(random() % 4);
            // A quarter of the pixels are transparent, a quarter opaque, and the rest take any
            // alpha; channels are drawn up to alpha so every pixel is validly premultiplied.
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<int>(random() % 256);
            auto channel = [&] { return alpha == 0 ? 0 : static_cast<int>(random() % (alpha + 1)); };
            const int r = channel(), g = channel(), b = channel();
            image.setPixel(x, y, qRgba(r, g, b, alpha));
        }
    return image;
}

TEST(Blit, StaysWithinOneOfQPainter) {
    const QImage source = randomPixels({64, 64}, 1);
    const QImage under = randomPixels({64, 64}, 2);
    const QRect from(3, 5, 50, 40);
    const QPoint to(7, 2);
    // Opacities of 1/255 and 0 probe the rounding at the bottom of the range.
    for (const double opacity : {1.0, 0.75, 0.5, 0.3, 1.0 / 255, 0.0})
        for (const auto& [mode, blend] : {std::pair<QPainter::CompositionMode, Blend>{
                                              QPainter::CompositionMode_SourceOver, blit::sourceOver},
                                          {QPainter::CompositionMode_Plus, blit::plus}}) {
            SCOPED_TRACE("opacity " + std::to_string(opacity) + (blend == blit::plus ? " plus" : " over"));
            QImage expected = under.copy();
            QPainter p(&expected);
            p.setCompositionMode(mode);
            p.setOpacity(opacity);
            p.drawImage(to, source, from);
            p.end();
            QImage actual = under.copy();
            // QPainter's result and the blend's may differ by rounding, but the largest gap in any
            // of the four channels must be at most 1.
            blend(actual, to, source, from, opacity);
            int worst = 0;
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                    for (const int shift : {0, 8, 16, 24})
                        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                                         static_cast<int>((e >> shift) & 0xff)));
                }
            EXPECT_LE(worst, 1);
        }
}

} // namespace
} // namespace flurrin
