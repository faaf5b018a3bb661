#include "sprite/Blit.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Four pixels at a time: the same arithmetic with each channel in a 16-bit lane.
using Quad = __m128i;

inline Quad load(const Pixel* p) {
    return _mm_loadu_si128(reinterpret_cast<const Quad*>(p));
}

inline void store(Pixel* p, Quad v) {
    _mm_storeu_si128(reinterpret_cast<Quad*>(p), v);
}

// Each lane of `x` (at most 255) times that of `a` / 255, rounded to nearest.
inline Quad scaledLanes(Quad x, Quad a) {
    const Quad t = _mm_add_epi16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each byte of `x` times `a` / 255; `low` and `high` hold the factors of the first two pixels'
// channels and of the last two's.
inline Quad scaled(Quad x, Quad low, Quad high) {
    const Quad zero = _mm_setzero_si128();
    return _mm_packus_epi16(scaledLanes(_mm_unpacklo_epi8(x, zero), low),
                            scaledLanes(_mm_unpackhi_epi8(x, zero), high));
}

// 255 minus each pixel's alpha, in all four lanes of the pixel.
inline Quad transparencyLanes(Quad widePixels) {
    constexpr int alphaLane = _MM_SHUFFLE(3, 3, 3, 3);
    const Quad alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(widePixels, alphaLane), alphaLane);
    return _mm_sub_epi16(_mm_set1_epi16(0xff), alpha);
}

// Source-over of premultiplied pixels: s + d * (255 - alpha of s) / 255.
inline Quad over(Quad d, Quad s) {
    const Quad zero = _mm_setzero_si128();
    return _mm_add_epi8(s, scaled(d, transparencyLanes(_mm_unpacklo_epi8(s, zero)),
                                  transparencyLanes(_mm_unpackhi_epi8(s, zero))));
}

// Whether every pixel's alpha is 0, and whether every one is 255.
inline bool allTransparent(Quad s) {
    const Quad alpha = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xff000000u)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff;
}

inline bool allOpaque(Quad s) {
    const Quad alphaBits = _mm_set1_epi32(static_cast<int>(0xff000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBits), alphaBits)) == 0xffff;
}

inline Quad factorLanes(Pixel a) {
    return _mm_set1_epi16(static_cast<short>(a));
}
#endif

// The blend operations, a pixel at a time (`one`) and, where the processor allows, four (`four`).
struct SourceOver {
    void one(Pixel& d, Pixel s) const {
        const Pixel sa = alphaOf(s);
        if (sa == 0xff)
            d = s;
        else if (sa != 0)
            d = s + scaled(d, 0xff - sa);
    }
#if defined(__SSE2__)
    void four(Pixel* d, const Pixel* s) const {
        const Quad source = load(s);
        if (allTransparent(source)) return;
        store(d, allOpaque(source) ? source : over(load(d), source));
    }
#endif
};

struct FadedSourceOver {
    Pixel a;
    void one(Pixel& d, Pixel s) const {
        if (alphaOf(s) == 0) return;
        s = scaled(s, a);
        d = s + scaled(d, 0xff - alphaOf(s));
    }
#if defined(__SSE2__)
    void four(Pixel* d, const Pixel* s) const {
        const Quad source = load(s);
        if (allTransparent(source)) return;
        const Quad factor = factorLanes(a);
        store(d, over(load(d), scaled(source, factor, factor)));
    }
#endif
};

struct Plus {
    void one(Pixel& d, Pixel s) const {
        if (s != 0) d = saturatedSum(d, s);
    }
#if defined(__SSE2__)
    void four(Pixel* d, const Pixel* s) const {
        store(d, _mm_adds_epu8(load(d), load(s)));
    }
#endif
};

struct FadedPlus {
    Pixel a;
    void one(Pixel& d, Pixel s) const {
        if (s != 0) d = fadedSum(d, s, a);
    }
#if defined(__SSE2__)
    void four(Pixel* d, const Pixel* s) const {
        const Quad target = load(d);
        const Quad headroom = _mm_xor_si128(target, _mm_set1_epi32(-1));
        const Quad factor = factorLanes(a);
        store(d, _mm_add_epi8(target, scaled(_mm_min_epu8(load(s), headroom), factor, factor)));
    }
#endif
};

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

template <typename Operation> void forEachPixel(const Rows& rows, const Operation& op) {
    Pixel* d = rows.target;
    const Pixel* s = rows.source;
    for (int y = 0; y < rows.height; ++y, d += rows.targetStride, s += rows.sourceStride) {
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= rows.width; x += 4)
            op.four(d + x, s + x);
#endif
        for (; x < rows.width; ++x)
            op.one(d[x], s[x]);
    }
}

// Blends with `Whole` at full opacity, with `Faded` below it, not at all at none.
template <typename Whole, typename Faded>
void blend(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity) {
    const auto a = static_cast<Pixel>(opacityStep(opacity) * 255 >> 8);
    if (a == 0) return;
    const Rows rows = clip(target, to, source, from);
    if (a == 0xff)
        forEachPixel(rows, Whole{});
    else
        forEachPixel(rows, Faded{a});
}

} // namespace

int opacityStep(double opacity) {
    return static_cast<int>(std::lround(std::clamp(opacity, 0.0, 1.0) * 256));
}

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
    blend<SourceOver, FadedSourceOver>(target, to, source, from, opacity);
}

void plus(QImage& target, QPoint to, const QImage& source, const QRect& from, double opacity) {
    blend<Plus, FadedPlus>(target, to, source, from, opacity);
}

} // namespace flurrin::blit
