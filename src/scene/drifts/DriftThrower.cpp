#include "scene/drifts/DriftThrower.h"

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "scene/SceneSwitches.h"
#include "scene/flakes/LooseSnow.h"

#include <algorithm>

namespace flurrin {

void DriftThrower::shake(const SceneFrame& frame, Surface& s, float fraction, double vx, double vy) {
    const double spread = vy == 0 ? 40 : 90;
    float a = 0;
    for (int i = 0; i < s.n; ++i) {
        const float h = s.height(i);
        if (!(h > 0.4f && s.cap(i) > 0.5f)) continue;
        const float take = h * fraction;
        s.lowerTo(i, h - take);
        a += take;
        if (a <= 1.6f) continue;
        const QPointF p(s.x0 + (i + 0.5) * CW, s.y + s.height(i) + 1);
        const double ux = rnd(-spread, spread) + 0.35 * vx;
        const double uy = rnd(0.8, 1.2) * vy + rnd(0, 80);
        const bool lands = vy >= 0 || random_.uniform(0, 1) < 0.4;
        snow_.spawnChunk(p, {ux, uy}, a, lands, 0);
        if (snow_.powderRoom()) {
            for (int k = 0; k < 2; ++k) {
                const double u = rnd(-70, 70), w = rnd(20, 110);
                snow_.spawnPowder(frame, p, {u + 0.25 * vx, w + 0.3 * vy});
            }
        }
        a = 0;
    }
}

void DriftThrower::fallLump(QPointF p, float mass) {
    const double vx = rnd(-55, 55), vy = rnd(-30, 110), noLand = rnd(0.03, 0.12);
    snow_.spawnChunk(p, {vx, vy}, mass, true, noLand);
    if (frand() < 0.6) {
        const double ox = rnd(-6, 6), oy = rnd(0, 4);
        const double px = rnd(-80, 80), py = rnd(20, 140);
        snow_.spawnChunk(p + QPointF(ox, oy), {px, py}, 0, false, 0);
    }
}

void DriftThrower::drop(const Surface& s) {
    float total = 0;
    for (int i = 0; i < s.n; ++i)
        if (s.cap(i) > 0.5f) total += s.visible(i);
    if (total <= 1) return;
    if (switches_.debug)
        printDiagnostic(
            QStringLiteral("drop %1 mass %2").arg(s.key.text()).arg(static_cast<long long>(total)));
    // Aim for 40 to 220 lumps, leaving room under the limit of lumps in flight.
    const int k = std::max(40, std::min(220, LooseSnow::chunkLimit - snow_.chunkCount()));
    const float per = std::max(total / static_cast<float>(k), 2.0f);
    float threshold = static_cast<float>(rnd(0.5, 1.5)) * per;
    float a = 0;
    for (int i = 0; i < s.n; ++i) {
        if (!(s.cap(i) > 0.5f)) continue;
        const float v = s.visible(i);
        if (v < 0.2f) continue;
        a += v;
        if (a < threshold) continue;
        const double px = s.x0 + (i + 0.5) * CW + rnd(-4, 4);
        const double py = s.y + rnd(0.1, 1) * std::max(v, 1.0f);
        fallLump({px, py}, a);
        a = 0;
        threshold = static_cast<float>(rnd(0.5, 1.5)) * per;
    }
}

} // namespace flurrin
