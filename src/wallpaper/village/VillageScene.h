#pragma once

#include "foundation/SkyClock.h"
#include "sprite/EmitterNode.h"
#include "sprite/Scene.h"
#include "sprite/SpriteNode.h"
#include "wallpaper/village/DayLight.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace flurrin {

// What the village reads of the weather.
struct VillageWeather {
    bool real = false;           // the user follows the real weather
    std::optional<double> cloud; // the real weather's cloud cover 0 ... 1, when known
    bool falling = false;        // snow or rain falls outside
    double wind = 0;             // -1 ... 1, the wind the snow uses
};

// The painted winter village: mountains, forested hills, a snowfield with houses whose windows light
// up at dusk and whose chimneys smoke, clouds, stars, the sun and the moon in its phase, under a sky
// whose colours follow the sun at the configured place. Built once from fixed seeds; each update
// places the sun and moon, eases the colours toward the daylight and animates lights, stars, clouds
// and smoke. The sky is recomputed at the first update and then at most every 20 s of scene time.
class VillageScene final : public Scene {
public:
    // Where the village's sky and weather come from.
    struct Environment {
        std::function<SkyClock::Place()> place;
        std::function<VillageWeather()> weather;
        std::function<double()> now; // Unix seconds
        // The configured place, the settings' real-weather switch and wind, and the process clock.
        // The real weather's cloud cover is not known below the services, so it counts as absent.
        static Environment fromSettings();
    };

    // `variant` shifts every seed of the drawing: 0 paints the village, others paint its siblings.
    explicit VillageScene(QSizeF size, Environment environment = Environment::fromSettings(),
                          std::uint64_t variant = 0);

    // When set, the sky is computed for this moment (Unix seconds) instead of the present.
    void setFixedDate(std::optional<double> unixSeconds) { fixedDate_ = unixSeconds; }

    // The colours shown now, channels 0 ... 1.
    struct Shown {
        Rgb top;
        Rgb bottom;
        Rgb land;
        double night = 0;
    };
    const std::optional<Shown>& shown() const { return cur_; }
    const std::optional<DayLight>& target() const { return target_; }
    double horizon() const { return horizon_; }

    // The scene's parts, for looking at them.
    const std::vector<std::pair<SpriteNodePtr, double>>& landLayers() const { return landLayers_; }
    const std::vector<SpriteNodePtr>& stars() const { return stars_; }
    const std::vector<SpriteNodePtr>& clouds() const { return clouds_; }
    const std::vector<std::pair<SpriteNodePtr, double>>& lights() const { return lights_; }
    const std::vector<EmitterNodePtr>& smokes() const { return smokes_; }
    const SpriteNodePtr& sky() const { return sky_; }
    const SpriteNodePtr& sun() const { return sun_; }
    const SpriteNodePtr& moon() const { return moon_; }
    const SpriteNodePtr& moonGlow() const { return moonGlow_; }
    const SpriteNodePtr& haze() const { return haze_; }

protected:
    void frameUpdate(double t) override;

private:
    void build(std::uint64_t variant);
    void buildHouses(const std::vector<QPointF>& ridge, std::uint64_t variant);
    SpriteNodePtr addLand(TexturePtr texture, double heightFactor, double z, double distance);
    void computeSky();
    // A sky body's position for its azimuth and elevation (degrees).
    QPointF skyPoint(double azimuth, double elevation) const;

    Environment env_;
    std::vector<std::pair<SpriteNodePtr, double>> landLayers_;
    SpriteNodePtr sky_;
    std::vector<SpriteNodePtr> stars_;
    SpriteNodePtr sun_;
    SpriteNodePtr moonGlow_;
    SpriteNodePtr moon_;
    double moonPhaseShown_ = -1;
    double moonPhaseLit_ = 1;
    std::vector<SpriteNodePtr> clouds_;
    std::vector<std::pair<SpriteNodePtr, double>> lights_;
    std::vector<EmitterNodePtr> smokes_;
    SpriteNodePtr haze_;
    std::optional<DayLight> target_;
    std::optional<Shown> cur_;
    double lastSkyCalc_ = 0;
    double lastTime_ = 0;
    double horizon_ = 0;
    double sunAlt_ = 0;
    double sunAz_ = 180;
    double moonAlt_ = -10;
    double moonAz_ = 180;
    std::optional<double> fixedDate_;
};

} // namespace flurrin
