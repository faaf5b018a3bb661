#include "wallpaper/village/VillageScene.h"

#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "sprite/Action.h"
#include "wallpaper/village/VillageArt.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace flurrin {
namespace {

Rgb blend(const Rgb& from, const Rgb& to, double fraction) {
    return {from.r + (to.r - from.r) * fraction, from.g + (to.g - from.g) * fraction,
            from.b + (to.b - from.b) * fraction};
}

// Tints a sprite by the light falling on it, keeping its shading.
void light(SpriteNode& sprite, const Rgb& color) {
    sprite.setColor(color.toColor());
    sprite.setColorBlendFactor(1);
    sprite.setTintMode(TintMode::Multiply);
}

const QString fadeKey = QStringLiteral("fade");

} // namespace

VillageScene::Environment VillageScene::Environment::fromSettings() {
    return {[] { return SkyClock::location(); },
            [] {
                const Settings& s = Settings::shared();
                return VillageWeather{s.realWeather(), std::nullopt, false, s.effectiveWind()};
            },
            [] { return clock().wall(); }};
}

VillageScene::VillageScene(QSizeF size, Environment environment, std::uint64_t variant)
    : Scene(size)
    , env_(std::move(environment))
    , sky_(SpriteNode::make(TexturePtr{}, QSizeF()))
    , sun_(SpriteNode::make(VillageArt::sunGlow()))
    , moonGlow_(SpriteNode::make(VillageArt::moonGlow()))
    , moon_(SpriteNode::make(TexturePtr{}, QSizeF()))
    , haze_(SpriteNode::make(TexturePtr{}, QSizeF())) {
    setAnchorPoint(QPointF(0, 0));
    setBackgroundColor(Qt::black);
    build(variant);
}

SpriteNodePtr VillageScene::addLand(TexturePtr texture, double heightFactor, double z, double distance) {
    auto sprite =
        SpriteNode::make(std::move(texture), QSizeF(size().width(), heightFactor * size().height()));
    sprite->setAnchorPoint(QPointF(0, 0));
    sprite->setZPosition(z);
    light(*sprite, {1, 1, 1});
    addChild(sprite);
    landLayers_.emplace_back(sprite, distance);
    return sprite;
}

void VillageScene::build(std::uint64_t v) {
    const double w = size().width();
    const double h = size().height();
    horizon_ = 0.4 * h;

    sky_->setAnchorPoint(QPointF(0, 0));
    sky_->setSize(size());
    addChild(sky_);

    SeededRNG rng(42 + v);
    const int starCount = static_cast<int>(w * h / 5200);
    for (int i = 0; i < starCount; ++i) {
        const double side = rng.r(1.2, 3.2);
        auto star = SpriteNode::make(VillageArt::dot(), QSizeF(side, side));
        const double x = rng.r(0, w);
        star->setPosition(x, rng.r(0.42 * h, h));
        star->setZPosition(1);
        star->setAlpha(0);
        star->userData().insert(QStringLiteral("b"), rng.r(0.35, 1));
        addChild(star);
        stars_.push_back(star);
    }

    moonGlow_->setSize(QSizeF(260, 260));
    moonGlow_->setZPosition(2);
    addChild(moonGlow_);
    moon_->setSize(QSizeF(46, 46));
    moon_->setZPosition(3);
    addChild(moon_);
    sun_->setSize(QSizeF(420, 420));
    sun_->setZPosition(2);
    sun_->setBlendMode(BlendMode::Add);
    addChild(sun_);

    for (std::uint64_t seed = 100; seed <= 104; ++seed) {
        const double s = rng.r(1.4, 2.8);
        auto cloud = SpriteNode::make(VillageArt::cloud(seed + v), QSizeF(260 * s, 90 * s));
        const double x = rng.r(0, w);
        cloud->setPosition(x, rng.r(0.62 * h, 0.92 * h));
        cloud->setZPosition(4);
        cloud->setAlpha(0);
        addChild(cloud);
        clouds_.push_back(cloud);
    }

    addLand(VillageArt::mountains(w, 0.72 * h, 0.4 * h, 0.66 * h, 7 + v, VillageArt::c(0.94, 0.96, 1),
                                  VillageArt::c(0.74, 0.8, 0.9), VillageArt::c(0.55, 0.62, 0.78, 0.55)),
            0.72, 10, 0.55);
    addLand(VillageArt::mountains(w, 0.58 * h, 0.3 * h, 0.56 * h, 23 + v, VillageArt::c(0.95, 0.97, 1),
                                  VillageArt::c(0.7, 0.77, 0.88), VillageArt::c(0.48, 0.56, 0.74, 0.6)),
            0.58, 11, 0.35);
    addLand(VillageArt::forestHill(w, 0.42 * h, 0.3 * h, 0.025 * h, 0.045 * h, 1.4, 31 + v), 0.42, 12, 0.18);

    haze_->setTexture(VillageArt::gradient(VillageArt::c(1, 1, 1, 0), VillageArt::c(1, 1, 1, 1)));
    haze_->setAnchorPoint(QPointF(0, 0));
    haze_->setSize(QSizeF(w, 0.62 * h));
    haze_->setZPosition(12.5);
    haze_->setAlpha(0);
    addChild(haze_);

    const VillageArt::Snowfield field = VillageArt::snowfield(w, 0.3 * h, 0.2 * h, 0.02 * h, 57 + v);
    addLand(VillageArt::forestHill(w, 0.34 * h, 0.25 * h, 0.02 * h, 0.07 * h, 0.55, 44 + v), 0.34, 13, 0.08);
    addLand(field.texture, 0.3, 14, 0.03);

    buildHouses(field.points, v);

    const TexturePtr foreground = VillageArt::texture(w, 0.4 * h, VillageArt::scale, [&](QPainter& p) {
        SeededRNG trees(5 + v);
        for (const double x : {0.02 * w, 0.07 * w, 0.93 * w, 0.985 * w}) {
            const double th = trees.r(0.26, 0.36) * h;
            VillageArt::spruce(p, x, -0.04 * th, th, VillageArt::spruceGreen(), VillageArt::spruceDark(),
                               VillageArt::snowWhite());
        }
        VillageArt::fillUnder(p, VillageArt::smoothHill(w, 0.05 * h, 0.015 * h, 63 + v),
                              VillageArt::snowWhite(), VillageArt::c(0.84, 0.88, 0.96), 0.07 * h, 0);
    });
    addLand(foreground, 0.4, 18, 0);
}

void VillageScene::buildHouses(const std::vector<QPointF>& ridge, std::uint64_t v) {
    const double w = size().width();
    SeededRNG rng(91 + v);
    const int n = std::max(7, static_cast<int>(w / 150));
    const double k = std::max(1.0, size().height() / 900);
    const auto last = static_cast<double>(ridge.size() - 1);
    for (int i = 0; i < n; ++i) {
        const VillageArt::House house = VillageArt::house(300 + static_cast<std::uint64_t>(i) + v);
        const double x = ((i + 0.5) * 0.72 / n + 0.14) * w + rng.r(-0.025 * w, 0.025 * w);
        const auto j = static_cast<std::size_t>(std::clamp(std::trunc(x / w * last), 0.0, last));
        // Near houses stand larger and sink deeper into the snow than far ones.
        const bool near = i % 2 == 0;
        const double s = near ? rng.r(1.35, 1.7) : rng.r(0.9, 1.15);
        const double sink = near ? rng.r(40, 75) : rng.r(6, 20);
        const double y = ridge[j].y() - sink * k;
        const double scale = s * k;

        auto sprite = SpriteNode::make(house.texture, house.size * scale);
        sprite->setAnchorPoint(QPointF(0.5, 0));
        sprite->setPosition(x, y);
        sprite->setZPosition(near ? 15.5 : 15);
        light(*sprite, {1, 1, 1});
        addChild(sprite);
        landLayers_.emplace_back(sprite, 0);
        const double left = x - house.size.width() * scale / 2;

        for (const QRectF& window : house.windows) {
            auto glow = SpriteNode::make(VillageArt::windowGlow(),
                                         QSizeF(window.width() * scale * 3.2, window.height() * scale * 3));
            glow->setPosition(left + window.center().x() * scale, y + window.center().y() * scale);
            glow->setZPosition(16.5);
            glow->setBlendMode(BlendMode::Add);
            glow->setAlpha(0);
            addChild(glow);
            lights_.emplace_back(glow, rng.r(0.15, 0.7));
        }

        auto smoke = EmitterNode::make(VillageArt::dot());
        smoke->particleBirthRate = 2.2;
        smoke->particleLifetime = 7;
        smoke->particleLifetimeRange = 2;
        smoke->particleSize = QSizeF(7, 7);
        smoke->particleScaleSpeed = 0.9;
        smoke->particleAlpha = 0.32;
        smoke->particleAlphaSpeed = -0.045;
        smoke->particleSpeed = 14;
        smoke->particleSpeedRange = 4;
        smoke->emissionAngle = std::numbers::pi / 2;
        smoke->emissionAngleRange = 0.25;
        smoke->particleColor = QColor::fromRgbF(0.92f, 0.92f, 0.92f);
        smoke->particleColorBlendFactor = 1;
        smoke->setPosition(left + house.chimney.x() * scale, y + house.chimney.y() * scale);
        smoke->setZPosition(16.6);
        addChild(smoke);
        // The smoke already stands when the village is first seen.
        smoke->advanceSimulationTime(6);
        smokes_.push_back(smoke);
    }
}

void VillageScene::computeSky() {
    const SkyClock::Place place = env_.place();
    const SkyClock sky(fixedDate_ ? *fixedDate_ : env_.now(), place.lat, place.lon);
    sunAlt_ = sky.sunElevation;
    sunAz_ = sky.sunAzimuth;
    moonAlt_ = sky.moonElevation;
    moonAz_ = sky.moonAzimuth;

    const VillageWeather weather = env_.weather();
    const double cover = weather.real ? weather.cloud.value_or(0.35) : 0.25;
    target_ = DayLight(sunAlt_, cover, moonAlt_ > 0 ? sky.moonLit : 0);

    moonPhaseLit_ = sky.moonLit;
    if (std::abs(sky.moonPhase - moonPhaseShown_) > 0.01) {
        moonPhaseShown_ = sky.moonPhase;
        moon_->setTexture(VillageArt::moon(sky.moonPhase));
    }

    haze_->run(Action::fadeAlphaTo(weather.real && weather.falling ? 0.35 : 0.12 * cover, 20), fadeKey);
    for (std::size_t i = 0; i < clouds_.size(); ++i)
        clouds_[i]->run(Action::fadeAlphaTo(static_cast<double>(i) < cover * 5.5 ? 0.85 : 0, 25), fadeKey);
}

QPointF VillageScene::skyPoint(double azimuth, double elevation) const {
    // Azimuth 90° is the left edge, 180° the middle, 270° the right edge; 55° of elevation reaches
    // 95 % of the sky above the horizon.
    return {size().width() * (azimuth - 90) / 180,
            (size().height() - horizon_) * elevation / 55 * 0.95 + horizon_};
}

void VillageScene::frameUpdate(double t) {
    const double previous = lastTime_;
    lastTime_ = t;
    if (!target_ || t - lastSkyCalc_ > 20) {
        lastSkyCalc_ = t;
        computeSky();
        if (!target_) return;
    }
    const double dt = previous == 0 ? 0.08 : std::min(t - previous, 0.5);

    if (!cur_) cur_ = Shown{target_->skyTop, target_->skyBottom, target_->land, target_->night};
    const double k = std::min(0.25 * dt, 1.0);
    cur_->top = blend(cur_->top, target_->skyTop, k);
    cur_->bottom = blend(cur_->bottom, target_->skyBottom, k);
    cur_->land = blend(cur_->land, target_->land, k);
    cur_->night += (target_->night - cur_->night) * k;

    sky_->setTexture(VillageArt::gradient(cur_->top.toColor(), cur_->bottom.toColor()));
    sky_->setSize(size());
    for (const auto& [sprite, distance] : landLayers_)
        light(*sprite, blend(cur_->land, cur_->bottom, distance * 0.55));

    const double w = size().width();
    const VillageWeather weather = env_.weather();
    const QColor cloudColor = blend(cur_->land, cur_->bottom, 0.35).toColor();
    for (const auto& cloud : clouds_) {
        cloud->setColor(cloudColor);
        cloud->setColorBlendFactor(1);
        const double half = cloud->size().width() / 2;
        double x = cloud->position().x() + (weather.wind * 14 + 6) * dt;
        if (x > w + half)
            x = -half;
        else if (x < -half)
            x = w + half;
        cloud->setPosition(x, cloud->position().y());
    }

    const double n = cur_->night;
    for (const auto& star : stars_) {
        const double b = star->userData().value(QStringLiteral("b"), 1.0).toDouble();
        if (n < 0.05)
            star->setAlpha(0);
        else if (systemRandom().chance(0.04))
            star->setAlpha(b * n * systemRandom().uniform(0.55, 1));
        else if (star->alpha() == 0)
            star->setAlpha(b * n);
    }

    sun_->setPosition(skyPoint(sunAz_, sunAlt_));
    sun_->setAlpha(sunAlt_ <= -3 ? 0 : std::min((sunAlt_ + 3) / 6 * 0.95, 0.95));

    const QPointF moonAt = skyPoint(moonAz_, moonAlt_);
    const double visible = moonAlt_ > -2 && moonPhaseLit_ > 0.03 ? std::min((moonAlt_ + 2) / 5, 1.0) : 0.0;
    moon_->setPosition(moonAt);
    moon_->setAlpha((0.65 * n + 0.35) * visible);
    moonGlow_->setPosition(moonAt);
    moonGlow_->setAlpha(visible * n);

    // Windows light up one after another as the night deepens.
    const double q = 0.25 * n + 0.75;
    const double rate = std::min(0.6 * dt, 1.0);
    for (const auto& [glow, threshold] : lights_) {
        const double aim = threshold - 0.15 < n ? q : 0;
        glow->setAlpha(glow->alpha() + (aim - glow->alpha()) * rate);
    }

    for (const auto& smoke : smokes_)
        smoke->xAcceleration = weather.wind * 18 + 6;
}

} // namespace flurrin
