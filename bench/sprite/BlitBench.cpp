// One sprite-sized blit into a screen-sized image, by the renderer's pixel loops and by QPainter:
// the per-call cost and the per-pixel cost of each, for square sprites of the given side and an
// opacity of 1 or below it.
#include "sprite/Blit.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace flurrin {
namespace {

struct Pictures {
    QImage target{1440, 900, QImage::Format_ARGB32_Premultiplied};
    QImage sprite;

    explicit Pictures(int side)
        : sprite(side, side, QImage::Format_ARGB32_Premultiplied) {
        target.fill(Qt::transparent);
        // A soft disc: transparent corners, an opaque middle, partial alpha between.
        sprite.fill(Qt::transparent);
        QPainter p(&sprite);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(side / 2.0, side / 2.0, side / 2.0);
        g.setColorAt(0, Qt::white);
        g.setColorAt(0.5, Qt::white);
        g.setColorAt(1, QColor(200, 220, 255, 0));
        p.fillRect(sprite.rect(), g);
    }

    // Places spread over a corner of the target that stays in the cache, as the pixels a frame
    // has just cleared do: the blending is timed, not the memory.
    QPoint place(long long i) const {
        constexpr int corner = 256;
        return {static_cast<int>((i * 97) % corner), static_cast<int>((i * 61) % corner)};
    }
};

void setCounters(benchmark::State& state, int side) {
    state.SetItemsProcessed(state.iterations() * side * side);
}

void BM_BlitSourceOver(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const double opacity = static_cast<double>(state.range(1)) / 100;
    Pictures pictures(side);
    long long i = 0;
    for (auto _ : state)
        blit::sourceOver(pictures.target, pictures.place(i++), pictures.sprite, pictures.sprite.rect(),
                         opacity);
    setCounters(state, side);
}

void BM_PainterSourceOver(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const double opacity = static_cast<double>(state.range(1)) / 100;
    Pictures pictures(side);
    QPainter p(&pictures.target);
    p.setOpacity(opacity);
    long long i = 0;
    for (auto _ : state)
        p.drawImage(pictures.place(i++), pictures.sprite, pictures.sprite.rect());
    setCounters(state, side);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (const int side : {8, 20, 64})
        for (const int opacity : {100, 90})
            b->Args({side, opacity});
}

BENCHMARK(BM_BlitSourceOver)->Apply(sizes);
BENCHMARK(BM_PainterSourceOver)->Apply(sizes);

} // namespace
} // namespace flurrin
