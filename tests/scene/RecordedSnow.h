#pragma once

#include "scene/flakes/LooseSnow.h"

#include <QPointF>
#include <vector>

namespace flurrin::test {

// Loose snow that records every lump thrown, up to the limit of lumps in flight (counting those a
// test says are flying already); powder and bursts only show and are not kept.
class RecordedSnow final : public LooseSnow {
public:
    struct Chunk {
        QPointF p;
        Vec2 v;
        float mass;
        bool lands;
        double noLand;
    };

    bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) override {
        if (chunkCount() >= chunkLimit) return false;
        chunks.push_back({p, v, mass, lands, noLand});
        return true;
    }
    int chunkCount() const override { return inFlight + static_cast<int>(chunks.size()); }
    bool powderRoom() const override { return true; }
    void spawnPowder(const SceneFrame&, QPointF, Vec2) override {}
    void burst(double, double, double, double, int) override {}
    void stir(QPointF, Vec2) override {}

    std::vector<Chunk> chunks;
    int inFlight = 0; // lumps flying before the test threw any
};

} // namespace flurrin::test
