#pragma once

#include "scene/SceneContext.h"
#include "scene/SceneFeature.h"
#include "scene/drifts/DriftLanding.h"
#include "scene/flakes/Flake.h"
#include "scene/flakes/LooseSnow.h"
#include "sprite/SpriteNode.h"

#include <optional>
#include <vector>

namespace flurrin {

// The particles of the scene: falling flakes (plain, soft, crystal, out-of-focus discs, test stars),
// lumps of snow in flight and loose powder. Spawns them at the weather's rate up to its cap, moves
// them, and lets them land on the drifts (through DriftLanding), where they rest for a moment and
// fade. Sprites of removed particles are kept hidden in a pool and reused.
class Flakes final : public SceneFeature, public LooseSnow {
public:
    // Powder is added while at most this many are in the air.
    static constexpr int powderLimit = 149;

    Flakes(const SceneContext& context, DriftLanding& landing);

    // ---- SceneFeature ----
    // The first step fills the air (with snowfall on); then new flakes come in and everything moves.
    void step(const SceneFrame& frame) override;
    bool busy() const override { return chunkCount_ >= 31; }
    // Leaving the mode lets the flakes fall afresh.
    void setGarlandOnly(bool on) override;
    DebugSegment debugSegment() const override;

    // ---- LooseSnow ----
    bool spawnChunk(QPointF p, Vec2 v, float mass, bool lands, double noLand) override;
    int chunkCount() const override { return chunkCount_; }
    bool powderRoom() const override { return powderCount_ <= powderLimit; }
    void spawnPowder(const SceneFrame& frame, QPointF p, Vec2 v) override;
    void burst(double x0, double width, double y, double top, int count) override;

    // ---- the parts of a step ----
    // Lays as many flakes across the height as the weather keeps in the air (the first frame).
    void prefillAir(const SceneFrame& frame);
    // New flakes at the weather's rate while the falling ones are fewer than its cap.
    void spawn(const SceneFrame& frame);
    // Moves, lands, settles and removes every particle.
    void move(const SceneFrame& frame);

    // One new falling flake above the scene (or at height `y`).
    void newFlake(const SceneFrame& frame, std::optional<double> y);
    // Takes particle i out; the last one takes its place.
    void removeFlake(std::size_t i);

    std::vector<Flake>& all() { return flakes_; }
    const std::vector<Flake>& all() const { return flakes_; }
    const std::vector<SpriteNodePtr>& pool() const { return pool_; }
    int powderCount() const { return powderCount_; }
    int fallingFlakes() const { return static_cast<int>(flakes_.size()) - chunkCount_ - powderCount_; }
    double spawnDebt() const { return spawnAcc_; }

private:
    SpriteNodePtr takeSprite();
    void makeCrystal(Flake& f, double size);

    SceneContext context_;
    DriftLanding& landing_;
    bool started_ = false;
    std::vector<Flake> flakes_;
    std::vector<SpriteNodePtr> pool_; // hidden sprites of removed particles, still beneath the root
    int chunkCount_ = 0;
    int powderCount_ = 0;
    std::vector<int> softBins_;
    double xSeq_ = 0;
    double spawnAcc_ = 0;
};

} // namespace flurrin
