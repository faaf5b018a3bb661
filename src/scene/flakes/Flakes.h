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
    void stir(QPointF p, Vec2 velocity) override;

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
    // Where new flakes enter across the scene: far enough upwind to reach every column.
    struct Band {
        double xmin, xmax;
    };
    Band entryBand(const SceneFrame& frame, double depth) const;
    // What a new flake becomes in the hard weathers (now and then a crystal) or the soft ones (a soft
    // flake, a disc or a soft crystal, spread over the band in runs of ten); `top` is the scene's
    // height for a flake entering from above.
    void makeHard(Flake& f, const WeatherParams& p);
    void makeSoft(Flake& f, const WeatherParams& p, Band band, std::optional<double> top);
    void makeCrystal(Flake& f, double size, Flake::Kind kind);
    void makeStar(Flake& f);

    // A resting flake follows its drift and fades; it may fall again or be over.
    enum class Rest { lies, falls, over };
    Rest lie(Flake& f, double dt, double t);
    // A flying particle's motion in this frame.
    void fly(Flake& f, const SceneFrame& frame, double damp);
    // True when it came down on a drift or, a lump, on the ground.
    bool land(Flake& f, double dt, double y0, double width);
    SpriteNodePtr takeSprite();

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
