#include "scene/santa/SantaFlights.h"

#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Settings.h"
#include "scene/SceneWorkspaces.h"
#include "scene/santa/FlightPlan.h"
#include "scene/santa/FlightPlanner.h"
#include "scene/santa/Presents.h"
#include "sprite/Action.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <utility>

namespace flurrin {

namespace {

constexpr double bobHeight = 4;
constexpr double bobSpeed = 2.1; // radians per second
constexpr double leanLimit = 0.3;
constexpr double edgeKeep = 20; // presents fall only while the sack is this far inside the display

std::uint64_t nextSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

bool armWindow(double fraction) {
    return (fraction > 0.3 && fraction < 0.43) || (fraction > 0.6 && fraction < 0.73);
}

// How far the overlay window sits from its display's origin (it slides while workspaces switch).
QPointF panelOffset(const SceneFrame& frame) {
    if (!frame.ownFrame) return {};
    return frame.ownFrame->topLeft() - frame.screenFrame.topLeft();
}

} // namespace

SantaFlights::SantaFlights(NodePtr layer, FlightPlan& plan, Settings& settings, RandomSource& random,
                           Presents& presents, SceneWorkspaces& workspaces, std::optional<bool> fixedFromLeft)
    : layer_(std::move(layer))
    , plan_(plan)
    , settings_(settings)
    , random_(random)
    , presents_(presents)
    , workspaces_(workspaces)
    , fixedFromLeft_(fixedFromLeft)
    , serial_(nextSerial()) {}

SantaFlights::~SantaFlights() = default;

void SantaFlights::step(const SceneFrame& frame) {
    size_ = frame.size;
    screenFrame_ = frame.screenFrame;
    mainDisplay_ = frame.mainDisplay;
    space_ = frame.space;
    windowNumber_ = frame.windowNumber;
    if (!frame.mainDisplay || frame.asleep) return;
    fly(frame);
}

void SantaFlights::fly(const SceneFrame& frame) {
    const double now = frame.now;
    if (plan_.nextAt() == 0) plan_.scheduleNext(true, now);
    if (!plan_.current() && settings_.santa() && now >= plan_.nextAt()) launchSanta(false, now);
    const std::shared_ptr<SantaFlight> flight = plan_.current();
    if (!flight) {
        dropSantaNode();
        return;
    }
    SantaFlight& f = *flight;
    const double elapsed = now - f.start;
    const double d = elapsed * f.flySpeed;
    if (d >= f.total()) {
        plan_.clear();
        dropSantaNode();
        return;
    }

    // This scene's leg: the launcher's alone without a route, else where its workspace is on it.
    int k = 0;
    if (f.route.empty()) {
        if (f.launcher != serial_) {
            dropSantaNode();
            return;
        }
    } else {
        const auto at = frame.space ? std::find(f.route.begin(), f.route.end(), *frame.space) : f.route.end();
        if (at == f.route.end()) {
            dropSantaNode();
            return;
        }
        k = static_cast<int>(at - f.route.begin());
    }

    const double w = frame.size.width();
    const double x = f.xInLeg(d, k);
    const double margin = f.length * 1.6 + 60;
    if (x <= -margin || x >= w + margin) {
        if (santa_ && santaID_ == f.id) dropSantaNode();
        return;
    }

    if (!santa_ || santaID_ != f.id) {
        if (santa_) santa_->removeFromParent();
        santa_ = SantaTeam::make(frame.size, f.fromLeft, f.y(d), random_);
        santa_->flySpeed = f.flySpeed;
        layer_->addChild(santa_);
        // The sparkles stay where they were emitted.
        santa_->trail->setTargetNode(layer_);
        santaID_ = f.id;
    }
    SantaTeam& n = *santa_;

    n.age = elapsed;
    const double y = f.y(d);
    const double bob = std::sin(bobSpeed * elapsed);
    n.setPosition(x, y + bobHeight * bob);

    // It leans into climbs and dives, easing toward the slope just ahead.
    const double ahead = f.legLength() * 0.01;
    const double y2 = f.y(std::min(d + ahead, f.total()));
    const double target =
        std::clamp(std::atan2(y2 - y, ahead) * 0.6, -leanLimit, leanLimit) * n.direction + 0.01 * bob;
    if (n.age < 0.05 || (std::abs(n.zRotation()) < 1e-6 && n.lean == 0))
        n.lean = target;
    else
        n.lean += (target - n.lean) * (1 - std::exp(-2.5 * frame.dt));
    n.setZRotation(n.lean);

    n.updateHarness(elapsed);

    const SantaFlight::Position at = f.leg(d);
    if (at.leg == k && armWindow(at.fraction))
        n.armRaise = std::min(n.armRaise + frame.dt / 0.3, 1.0);
    else
        n.armRaise = std::max(n.armRaise - frame.dt / 0.35, 0.0);
    n.updateArm(n.armRaise, elapsed);

    dropPresent(frame, f, k, at.leg == k ? at.fraction : -1);
}

void SantaFlights::dropPresent(const SceneFrame& frame, SantaFlight& f, int leg, double fraction) {
    const std::vector<double> fractions = f.giftFractions(leg);
    const int done = f.giftsDone.contains(leg) ? f.giftsDone.at(leg) : 0;
    if (fraction < 0 || done >= static_cast<int>(fractions.size()) ||
        fraction <= fractions[static_cast<std::size_t>(done)])
        return;
    // Not while the workspace slides in or out.
    const QPointF off = panelOffset(frame);
    if (std::abs(off.x()) >= 0.5 || std::abs(off.y()) >= 0.5) return;
    const SantaTeam& n = *santa_;
    const QPointF at = n.sleighPoint();
    const double w = frame.size.width();
    if (at.x() <= edgeKeep || at.x() >= w - edgeKeep) return;

    f.giftsDone[leg] = done + 1;
    // A present dropped close to the far edge falls straight down instead of flying off the display.
    const double ahead = n.direction > 0 ? w - at.x() : at.x();
    const double carry = 0.15 * w > ahead ? 0 : random_.uniform(0.25, 0.45);
    const Vec2 v{carry * n.direction * n.flySpeed, random_.uniform(20, 70)};
    presents_.drop(at, v, random_.uniform(0.8, 1.7));
}

bool SantaFlights::launchSanta(bool now, double mediaNow) {
    if (!mainDisplay_) return false;
    if (now && plan_.current()) {
        plan_.clear();
        dropSantaNode();
    }
    if (plan_.current()) return false;

    const bool coin = random_.chance(0.5);
    // Early on the workspace watch may not know the scene's workspace yet: the workspaces are asked.
    std::optional<int> space = space_;
    if (!space && windowNumber_ != 0) space = workspaces_.spaceOf(windowNumber_, screenFrame_);
    const FlightPlanner::Route route = FlightPlanner::chooseRoute(
        coin, space, space ? workspaces_.orderedSpaces(screenFrame_) : std::nullopt, fixedFromLeft_);
    std::vector<SantaFlight::Leg> legs =
        FlightPlanner::planLegs(static_cast<int>(route.spaces.size()), size_, random_);
    const double speed = FlightPlanner::planSpeed(size_, random_);
    auto flight = plan_.makeFlight(mediaNow, route.fromLeft, route.spaces, serial_, std::move(legs), speed,
                                   size_.width(), SantaTeam::length);
    plan_.start(flight);
    plan_.scheduleNext(false, mediaNow);

    dlog([&] {
        QStringList ids;
        for (const int id : flight->route)
            ids << QString::number(id);
        return QStringLiteral("santa launched #%1 %2 route [%3]")
            .arg(flight->id)
            .arg(flight->fromLeft ? QStringLiteral("→") : QStringLiteral("←"),
                 ids.join(QStringLiteral(", ")));
    });
    return true;
}

void SantaFlights::dropSantaNode() {
    if (!santa_) return;
    santa_->trail->particleBirthRate = 0;
    santa_->hideBody();
    santa_->run(Action::sequence({Action::wait(2), Action::removeFromParent()}));
    santa_.reset();
    santaID_ = -1;
}

void SantaFlights::willSleep() {
    if (santa_) santa_->removeFromParent();
    santa_.reset();
    santaID_ = -1;
}

QString SantaFlights::debugText() const {
    if (!santa_) return QStringLiteral("santa -");
    return QStringLiteral("santa %1@%2,%3")
        .arg(santaID_)
        .arg(static_cast<long long>(santa_->position().x()))
        .arg(static_cast<long long>(santa_->position().y()));
}

} // namespace flurrin
