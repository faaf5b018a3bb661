/*
 * Runs the screen saver's scene: a theme backdrop painted off the main thread and slowly zoomed,
 * snowflakes falling onto a growing drift, and Santa's team crossing now and then with a gift.
 * setup runs once; frameUpdate then advances the scene's age each frame and drives every part from
 * it. Pictures arrive from SaverArt later, so showPicture may wait and be retried through
 * pictureArrived; painted backdrops return through BackdropPainter and are matched to request
 * numbers.
 */
#include "saver/SaverScene.h"

#include "foundation/Clock.h"
#include "foundation/Random.h"
#include "foundation/WallTime.h"
#include "saver/SaverArt.h"
#include "scene/art/Tex.h"
#include "scene/santa/SantaArt.h"
#include "scene/santa/SantaTeam.h"
#include "sprite/Action.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace flurrin {
namespace {

constexpr double phaseCheckSeconds = 30;
constexpr double themeSeconds = 600;
constexpr double fadeSeconds = 4;
constexpr double driftGrowthSeconds = 240;
constexpr int driftPoints = 48;

} // namespace

SaverScene::SaverScene(QSizeF size, Services services)
    : Scene(size)
    , services_(std::move(services))
    , drift_(ShapeNode::make()) {
    services_.art->setOnLoaded([this] { pictureArrived(); });
}

SaverScene::~SaverScene() {
    // Cleared so a decoding that finishes after the scene is gone does not call into it.
    services_.art->setOnLoaded(nullptr);
}

void SaverScene::setup() {
    // Runs once; didChangeSize also does nothing until this has run.
    if (didSetup_) return;
    didSetup_ = true;
    RandomSource& random = *services_.random;
    setBackgroundColor(QColor::fromRgbF(0.03f, 0.05f, 0.1f));

    const auto count = static_cast<std::int64_t>(services_.art->files().size());
    // A chosen picture in range pins the theme and stops rotation; otherwise one is drawn at
    // random.
    if (services_.chosenPicture && *services_.chosenPicture >= 0 && *services_.chosenPicture < count) {
        picture_ = *services_.chosenPicture;
        rotate_ = false;
    } else {
        picture_ = static_cast<int>(random.uniformInt(0, count - 1));
    }

    drift_->setFillColor(QColor::fromRgbF(0.97f, 0.97f, 0.97f, 0.96f));
    drift_->setStrokeColor(QColor::fromRgbF(0.7f, 0.78f, 0.92f, 0.55f));
    drift_->setLineWidth(1);
    drift_->setZPosition(5);
    addChild(drift_);

    age_ = startAge;
    // Santa first comes 6 s in a preview, else 35 to 55 s after the start age; santaDelay
    // overrides both.
    santaAt_ = age_ + (preview ? 6 : random.uniform(35, 55));
    if (santaDelay) santaAt_ = age_ + *santaDelay;

    showPicture(false);
    // Starts with 45% of the goal spread over the whole height, so the screen is not empty at
    // first.
    const int initial = static_cast<int>(flakeGoal() * 0.45);
    for (int i = 0; i < initial; ++i)
        addFlake(false);

    if (services_.trace)
        services_.trace(QStringLiteral("didMove size=(%1, %2) preview=%3 picture=%4 wallpaper=%5")
                            .arg(size().width(), 0, 'f', 1)
                            .arg(size().height(), 0, 'f', 1)
                            .arg(preview ? QStringLiteral("true") : QStringLiteral("false"))
                            .arg(picture_)
                            .arg(services_.wallpaperCode));
}

double SaverScene::surface(double x) const {
    // Two sines over the width give a surface between 0.44 and 1.0 times driftH_; the max avoids
    // dividing by zero on a zero width.
    const double u = x / std::max(size().width(), 1.0);
    return (0.72 + 0.1 * std::sin(23 * u + 0.4) + 0.18 * std::sin(9.5 * u + 1.3)) * driftH_;
}

int SaverScene::flakeGoal() const {
    const double perFlake = preview ? 420 : 2600;
    // One flake per 2600 square points (420 in preview), at least 60: 1920 by 1080 gives 797.
    return std::max(static_cast<int>(size().width() * size().height() / perFlake), 60);
}

std::vector<const SpriteNode*> SaverScene::gifts() const {
    std::vector<const SpriteNode*> nodes;
    for (const Gift& g : gifts_)
        nodes.push_back(g.node.get());
    return nodes;
}

void SaverScene::frameUpdate(double currentTime) {
    // dt is capped at 0.1 s so a stalled frame does not jump the scene; the first frame assumes
    // 1/30 s.
    const double dt = last_ ? std::min(currentTime - *last_, 0.1) : 1.0 / 30;
    last_ = currentTime;
    age_ += dt;

    if (services_.trace && std::floor(age_ * 30) == 150)
        services_.trace(QStringLiteral("update age=%1 flakes=%2 santa=%3")
                            .arg(static_cast<qint64>(age_))
                            .arg(flakes_.size())
                            .arg(santa_ ? QStringLiteral("true") : QStringLiteral("false")));

    // Only a new phase pair, fraction or theme changes the picture.
    if (age_ >= nextPhaseCheck_) {
        nextPhaseCheck_ = age_ + phaseCheckSeconds;
        showPicture(true);
    }
    if (rotate_ && age_ >= nextPictureAt_) {
        nextPictureAt_ = age_ + themeSeconds;
        picture_ = (picture_ + 1) % static_cast<int>(services_.art->files().size());
        // With a single theme the index wraps to itself and the key would otherwise match, so
        // clearing it forces the repaint.
        shownKey_.clear();
        showPicture(true);
    }

    // The count ramps from 45% to the full goal over 8.25 s after startAge, adding at most four
    // flakes a frame: 3 s in, the target is 65%.
    const int target = static_cast<int>(flakeGoal() * std::min((age_ - startAge) / 15 + 0.45, 1.0));
    for (int i = 0, missing = std::min(target - flakeCount(), 4); i < missing; ++i)
        addFlake(true);

    // Wind swings between -4 and 16 points a second over about 126 s; each flake feels it in
    // proportion to its depth.
    const double wind = 10 * std::sin(0.05 * age_) + 6;
    growDrift();
    moveFlakes(dt, wind);
    if (!santa_ && age_ >= santaAt_) startSanta();
    if (santa_) flySanta(dt);
    settleGifts(dt);
}

void SaverScene::didChangeSize(QSizeF) {
    if (!didSetup_) return;
    drawnDriftH_ = -1;
    shownKey_.clear();
    showPicture(false);
}

void SaverScene::showPicture(bool animated) {
    SaverArt& art = *services_.art;
    const DayPhase phase = WallTime::phase(clock().wall(), services_.cityLat, services_.cityLon);
    const QString id = art.files().at(picture_);
    const QString key = id + u'|' + phase.from + u'|' + phase.to + u'|' + QString::number(phase.fraction);
    if (key == shownKey_) return;
    const auto wait = [&] {
        // The first request's manner stands: a picture due at once is not faded in later.
        if (!waiting_) waiting_ = animated;
    };
    const SaverArt::Picture first = art.texture(id, phase.from);
    // While a picture is still decoding, waiting_ keeps the manner so pictureArrived can retry.
    if (first.state == SaverArt::State::Loading) return wait();
    waiting_.reset();
    // No backdrop for now; the next phase check looks again.
    if (first.state == SaverArt::State::Missing) return;
    SaverArt::Picture second;
    if (phase.fraction > 0) {
        second = art.texture(id, phase.to);
        if (second.state == SaverArt::State::Loading) return wait();
    }

    shownKey_ = key;
    backdropSource_ = {first.texture, second.texture, phase.fraction, size(), pixelsPerPoint, 1};
    // Each new backdrop gets a number; a paint that returns after a newer one was asked for is
    // dropped.
    const std::uint64_t request = ++backdropRequest_;
    painter_.paint(backdropSource_, [this, request, animated](const TexturePtr& picture) {
        if (request == backdropRequest_) placeBackdrop(picture, animated);
    });
}

void SaverScene::placeBackdrop(const TexturePtr& picture, bool animated) {
    const double w = size().width(), h = size().height();
    NodePtr node = Node::make();
    node->setZPosition(-10);
    backdropPicture_ = SpriteNode::make(picture, size());
    backdropPicture_->setPosition(w / 2, h / 2);
    node->addChild(backdropPicture_);
    const QSizeF t = backdropSource_.first->size();
    const double cover = std::max(w / t.width(), h / t.height());
    // farEdge_ is the picture's farthest edge from the origin in device pixels, so a zoom step of
    // 1 / farEdge_ moves that edge by one pixel.
    farEdge_ = std::max(w + cover * t.width(), h + cover * t.height()) / 2 * std::max(pixelsPerPoint, 0.01);
    zoomStep_ = 0;
    shownZoom_ = 1;
    // Zooms in and out about the scene's origin; each step, a device pixel at the far corner, is
    // painted anew off the main thread.
    const auto zoom = [this](double from, double to) {
        return Action::custom(zoomSeconds, [this, from, to](Node& n, double elapsed) {
            zoomTo(n, from + (to - from) * std::min(elapsed / zoomSeconds, 1.0));
        });
    };
    node->run(Action::repeatForever(Action::sequence({zoom(1, deepestZoom), zoom(deepestZoom, 1)})));

    addChild(node);
    // Without animation the old backdrop goes at once; with it the new one fades in at z -9 over
    // the old, then drops to -10, and the old one goes after the fade.
    NodePtr old = std::exchange(backdrop_, node);
    if (!animated) {
        if (old) old->removeFromParent();
        return;
    }
    node->setAlpha(0);
    node->setZPosition(-9);
    node->run(Action::sequence({Action::fadeIn(fadeSeconds), Action::setZPosition(-10)}));
    if (old) old->run(Action::sequence({Action::wait(fadeSeconds + 0.1), Action::removeFromParent()}));
}

void SaverScene::zoomTo(const Node& node, double zoom) {
    // One fading out keeps the step it shows.
    if (&node != backdrop_.get()) return;
    // With farEdge_ 2000 and zoom 1.0012, step is lround(2.4) = 2 and the painted zoom 1.001; only
    // a new step repaints.
    const long step = std::lround((zoom - 1) * farEdge_);
    if (step == zoomStep_) return;
    zoomStep_ = step;
    BackdropPainter::Request request = backdropSource_;
    request.zoom = 1 + step / farEdge_;
    // Sent as passing, so zoom paints overtaken by a later step are skipped; a result from before
    // the latest backdrop is ignored.
    painter_.paint(
        request,
        [this, shown = backdropRequest_, zoomed = request.zoom](const TexturePtr& picture) {
            if (shown != backdropRequest_) return;
            backdropPicture_->setTexture(picture);
            shownZoom_ = zoomed;
        },
        true);
}

void SaverScene::pictureArrived() {
    // Called after every decoding, not only this scene's; it retries only while something is
    // awaited.
    if (waiting_) showPicture(*waiting_);
}

void SaverScene::addFlake(bool top) {
    RandomSource& random = *services_.random;
    const double w = size().width(), h = size().height();
    // Depth d sets size, alpha, speed and wind response; flakes above 0.8 sit at z 8, in front of
    // the drift at 5, the rest behind it.
    const double d = random.uniform(0.35, 1);
    const double side = preview ? 1.4 + 3.2 * d * d : 5 + 9 * d * d;
    SpriteNodePtr node = SpriteNode::make(Tex::flake(), QSizeF(side, side));
    node->setAlpha(0.55 + 0.45 * d);
    node->setZPosition(d > 0.8 ? 8 : 2);
    const double x = random.uniform(-20, w + 20);
    const double y = top ? h + random.uniform(5, 60) : random.uniform(0, h);
    node->setPosition(x, y);
    addChild(node);
    const double speed = (preview ? 14 : 34) + 46 * d;
    const double sway = random.uniform(6, 22);
    flakes_.push_back({node, speed, sway, random.uniform(0, 6.28), d});
}

void SaverScene::growDrift() {
    const double w = size().width();
    const double grown = std::min(age_ / driftGrowthSeconds, 1.0);
    driftH_ = grown * size().height() * (preview ? 0.06 : 0.045);
    // Drawn again only once its top has risen a device pixel, and when it is whole; then only blitted.
    if (driftH_ == drawnDriftH_ || (std::abs(driftH_ - drawnDriftH_) * pixelsPerPoint < 1 && grown < 1))
        return;
    drawnDriftH_ = driftH_;
    if (driftH_ <= 0.5) {
        drift_->clearPath();
        return;
    }
    QPainterPath path;
    // The path starts and ends 2 points outside the left, right and bottom edges, so the fill
    // covers everything under the surface.
    path.moveTo(-2, -2);
    for (int i = 0; i <= driftPoints; ++i) {
        const double x = w * i / driftPoints;
        path.lineTo(x, surface(x));
    }
    path.lineTo(w + 2, -2);
    path.closeSubpath();
    drift_->setPath(path);
}

void SaverScene::moveFlakes(double dt, double wind) {
    RandomSource& random = *services_.random;
    const double w = size().width(), h = size().height();
    for (Flake& f : flakes_) {
        const QPointF p = f.node->position();
        double y = p.y() - f.speed * dt;
        double x = p.x() + (std::cos(0.9 * age_ + f.phase) * f.sway + f.depth * wind) * dt;
        // A flake that sinks 2 points into the drift or strays 40 points off either side is reused
        // at a new spot above the top, not removed.
        if (y < surface(x) - 2 || x < -40 || x > w + 40) {
            x = random.uniform(-20, w + 20);
            y = h + random.uniform(5, 40);
        }
        f.node->setPosition(x, y);
    }
}

void SaverScene::startSanta() {
    RandomSource& random = *services_.random;
    const double w = size().width(), h = size().height();
    santaFromLeft_ = random.chance(0.5);
    santaBaseY_ = h * random.uniform(0.62, 0.80);
    std::shared_ptr<SantaTeam> team = SantaTeam::make(size(), santaFromLeft_, santaBaseY_, random);
    if (preview) {
        team->setScale(0.35);
        // In a preview the team is scaled to 0.35 and mirrored when it comes from the left.
        team->setXScale(santaFromLeft_ ? -0.35 : 0.35);
        team->flySpeed = w / 5;
    } else {
        team->flySpeed = std::max(w / 9, 150.0);
    }
    const double reach = std::abs(team->xScale()) * SantaTeam::length + 30;
    // It starts just outside the side it enters from, by its scaled length plus 30 points.
    team->setPosition(santaFromLeft_ ? -reach : w + reach, santaBaseY_);
    addChild(team);
    team->trail->setTargetNode(shared_from_this());
    santa_ = std::move(team);
    santaGiftDone_ = false;
}

void SaverScene::flySanta(double dt) {
    RandomSource& random = *services_.random;
    const double w = size().width(), h = size().height();
    SantaTeam& team = *santa_;
    team.age = age_;
    const double x = team.position().x() + team.direction * team.flySpeed * dt;
    team.setPosition(x, santaBaseY_ + h * 0.03 * std::sin(0.6 * age_) + 4 * std::sin(2.1 * age_));
    team.setZRotation(0.05 * std::sin(0.6 * age_ + 1.2) * team.direction);
    team.updateHarness(age_);

    if (!santaGiftDone_ && !preview) {
        const QPointF drop = team.sleighPoint();
        // Outside previews, one gift a pass: each frame the sleigh is over the middle 40% of the
        // width, it has a 1-in-40 chance.
        if (drop.x() > 0.3 * w && drop.x() < 0.7 * w && random.uniformInt(0, 39) == 0) {
            santaGiftDone_ = true;
            const auto& textures = SantaArt::gifts();
            const auto which = static_cast<std::size_t>(random.uniformInt(0, std::ssize(textures) - 1));
            SpriteNodePtr gift = SpriteNode::make(textures[which], SantaArt::giftSize);
            gift->setPosition(drop);
            gift->setZPosition(6);
            addChild(gift);
            // The gift leaves with 30% of the team's speed sideways and 30 points a second upward;
            // only the four newest are kept.
            gifts_.push_back({gift, QPointF(team.direction * team.flySpeed * 0.3, 30)});
            if (gifts_.size() > 4) {
                gifts_.front().node->removeFromParent();
                gifts_.erase(gifts_.begin());
            }
        }
    }

    const double reach = std::abs(team.xScale()) * SantaTeam::length + 40;
    // Once past the far side by its scaled length plus 40 points the team is removed, and the next
    // comes 3 to 5 minutes later, 20 to 30 s in a preview.
    if (santaFromLeft_ ? x > w + reach : x < -reach) {
        team.removeFromParent();
        santa_.reset();
        santaAt_ = age_ + (preview ? random.uniform(20, 30) : random.uniform(180, 300));
    }
}

void SaverScene::settleGifts(double dt) {
    for (Gift& g : gifts_) {
        QPointF p = g.node->position();
        const double ground = surface(p.x()) + 2;
        // Gravity of 260 points per second squared pulls a falling gift down to 2 points above the
        // drift; its sideways speed decays 1% a frame and turns it.
        if (p.y() > ground) {
            g.v.ry() -= 260 * dt;
            g.v.rx() *= 0.99;
            p.rx() += g.v.x() * dt;
            p.ry() = std::max(p.y() + g.v.y() * dt, ground);
            g.node->setZRotation(g.node->zRotation() + g.v.x() * 0.0004);
        } else {
            // A present at rest rides the growing drift.
            p.ry() = ground;
        }
        g.node->setPosition(p);
    }
}

} // namespace flurrin
