#pragma once

#include "sprite/BlendMode.h"
#include "sprite/Node.h"
#include "sprite/Texture.h"

#include <QColor>
#include <QSizeF>
#include <vector>

namespace flurrin {

class EmitterNode;
using EmitterNodePtr = std::shared_ptr<EmitterNode>;

// A particle emitter. Ranges spread a value uniformly over value +- range / 2. Particles are born at
// the emitter and live in the target node's space (the emitter itself when no target is set), so a
// moving emitter with the scene as target leaves a trail. Random numbers come from the shared
// generator (frand/rnd).
class EmitterNode : public Node {
public:
    static EmitterNodePtr make(TexturePtr texture = {});
    EmitterNode();

    struct Particle {
        QPointF position; // in the target's coordinates
        QPointF velocity; // points per second
        double age = 0;
        double lifetime = 1;
        double scale = 1;
        double scaleSpeed = 0;
        double alpha = 1;
        double alphaSpeed = 0;
        double rotation = 0;
        double rotationSpeed = 0;
    };

    // Emission.
    TexturePtr particleTexture;
    double particleBirthRate = 0; // particles per second
    // Particles to emit in all, then stop; 0 emits without end.
    int numParticlesToEmit = 0;
    double particleLifetime = 1;
    double particleLifetimeRange = 0;
    QSizeF particlePositionRange{0, 0}; // full width and height of the birth box about the emitter
    double particleSpeed = 0;
    double particleSpeedRange = 0;
    double emissionAngle = 0; // radians, counter-clockwise from +x
    double emissionAngleRange = 0;
    double xAcceleration = 0;
    double yAcceleration = 0;
    // Look.
    QSizeF particleSize{0, 0}; // empty: the texture's size
    double particleScale = 1;
    double particleScaleRange = 0;
    double particleScaleSpeed = 0;
    double particleAlpha = 1;
    double particleAlphaRange = 0;
    double particleAlphaSpeed = 0;
    double particleRotation = 0;
    double particleRotationRange = 0;
    double particleRotationSpeed = 0;
    QColor particleColor{Qt::white};
    double particleColorBlendFactor = 0;
    BlendMode particleBlendMode = BlendMode::Alpha;

    // The node whose space the particles live in; held weakly. Null: the emitter itself.
    void setTargetNode(const NodePtr& target);
    NodePtr targetNode() const { return target_.lock(); }

    // Runs the simulation ahead by `seconds` in steps of 1/60 s (smoke that already stands).
    void advanceSimulationTime(double seconds);
    // Drops every particle and starts counting emitted particles afresh.
    void resetSimulation();

    const std::vector<Particle>& particles() const { return particles_; }
    int emittedCount() const { return emitted_; }
    // The node the particles are drawn in: the live target, else this emitter.
    const Node& particleSpace() const;

    void simulate(double dt) override;
    QRectF contentRect() const override;

private:
    void emitOne(double age);

    std::weak_ptr<Node> target_;
    bool hadTarget_ = false;
    std::vector<Particle> particles_;
    double birthDebt_ = 0;
    int emitted_ = 0;
};

} // namespace flurrin
