#include "sprite/Blit.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace flurrin::blit {

namespace {

using Pixel = std::uint32_t;

// Two channels of a pixel, each in the low byte of a 16-bit lane.
constexpr Pixel lanes = 0x00ff00ffu;

// Each byte of `x` times `a` / 255, rounded to nearest (exactly, for all bytes).
inline Pixel scaled(Pixel x, Pixel a) {
    Pixel rb = (x & lanes) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & lanes)) >> 8) & lanes;
    Pixel ag = ((x >> 8) & lanes) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & lanes)) & ~lanes;
    return ag | rb;
}

// Each byte of `x` plus that of `y`, at most 255.
inline Pixel saturatedSum(Pixel x, Pixel y) {
    Pixel rb = (x & lanes) + (y & lanes);
    rb |= ((rb >> 8) & 0x00010001u) * 0xff;
    Pixel ag = ((x >> 8) & lanes) + ((y >> 8) & lanes);
    ag |= ((ag >> 8) & 0x00010001u) * 0xff;
    return (rb & lanes) | ((ag & lanes) << 8);
}

// `x` + `a` / 255 of as much of `y` as fits below 255, per byte.
inline Pixel fadedSum(Pixel x, Pixel y, Pixel a) {
    Pixel headroomUsed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Pixel xc = (x >> shift) & 0xff, yc = (y >> shift) & 0xff;
        headroomUsed |= std::min(yc, 0xff - xc) << shift;
    }
    return x + scaled(headroomUsed, a);
}

inline Pixel alphaOf(Pixel p) {
    return p >> 24;
}

// Opacity as an 8-bit factor, in QPainter's steps (256ths made 255ths) so both ways of painting fade
// alike.
Pixel factor(double opacity) {
    return static_cast<Pixel>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256)) * 255 >> 8;
}

// The rows of a blit once clipped to both images: `width` pixels from `source` to `target`.
struct Rows {
    Pixel* target = nullptr;
    const Pixel* source = nullptr;
    qsizetype targetStride = 0; // in pixels
    qsizetype sourceStride = 0;
    int width = 0;
    int height = 0;
};

Rows clip(QImage& target, QPoint to, const QImage& source, const QRect& from) {
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    Q_ASSERT(source.format() == QImage::Format_ARGB32_Premultiplied);
    const QPoint shift = to - from.topLeft();
    const QRect into = (from & source.rect()).translated(shift) & target.rect();
    if (into.isEmpty()) return {};
    const QPoint at = into.topLeft() - shift;
    Rows rows;
    rows.targetStride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(Pixel));
    rows.sourceStride = source.bytesPerLine() / static_cast<qsizetype>(sizeof(Pixel));
    rows.target = reinterpret_cast<Pixel*>(target.bits()) + into.y() * rows.targetStride + into.x();
    rows.source = reinterpret_cast<const Pixel*>(source.constBits()) + at.y() * rows.sourceStride + at.x();
    rows.width = into.width();
    rows.height = into.height();
    return rows;
}

// Runs `blend(targetPixel, sourcePixel)` over every pixel of the rows.
template <typename Blend> void forEachPixel(const Rows& rows, const Blend& blend) {
    Pixel* d = rows.target;
    const Pixel* s = rows.source;
    for (int y = 0; y < rows.height; ++y, d += rows.targetStride, s += rows.sourceStride)
        for (int x = 0; x < rows.width; ++x)
            blend(d[x], s[x]);
}

} // namespace

void fill(QImage& target, const QRect& rect, QRgb premultiplied) {
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    const QRect area = rect & target.rect();
    if (area.isEmpty()) return;
    const qsizetype stride = target.bytesPerLine() / static_cast<qsizetype>(sizeof(Pixel));
    Pixel* row = reinterpret_cast<Pixel*>(target.bits()) + area.y() * stride + area.x();
    for (int y = 0; y < area.height(); ++y, row += stride)
        std::fill_n(row, area.width(), Pixel{premultiplied});
}

void sourceOver(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity) {
    const Pixel a = factor(opacity);
    if (a == 0) return;
    const Rows rows = clip(target, to, source, from);
    if (a == 0xff) {
        forEachPixel(rows, [](Pixel& d, Pixel s) {
            const Pixel sa = alphaOf(s);
            if (sa == 0xff)
                d = s;
            else if (sa != 0)
                d = s + scaled(d, 0xff - sa);
        });
    } else {
        forEachPixel(rows, [a](Pixel& d, Pixel s) {
            if (alphaOf(s) == 0) return;
            s = scaled(s, a);
            d = s + scaled(d, 0xff - alphaOf(s));
        });
    }
}

void plus(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity) {
    const Pixel a = factor(opacity);
    if (a == 0) return;
    const Rows rows = clip(target, to, source, from);
    if (a == 0xff)
        forEachPixel(rows, [](Pixel& d, Pixel s) {
            if (s != 0) d = saturatedSum(d, s);
        });
    else
        forEachPixel(rows, [a](Pixel& d, Pixel s) {
            if (s != 0) d = fadedSum(d, s, a);
        });
}

} // namespace flurrin::blit
