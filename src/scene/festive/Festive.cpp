#include "scene/festive/Festive.h"

#include "foundation/Clock.h"
#include "scene/festive/FestiveCalendar.h"
#include "sprite/Action.h"

namespace flurrin {
namespace {

const QString gonlyKey = QStringLiteral("gonly");
constexpr double newYearShow = 70;
constexpr double shortShow = 25; // the evening show, and one on demand

} // namespace

Festive::Festive(const SceneContext& context)
    : settings_(context.settings)
    , random_(context.random)
    , stars_(*root(), context.random)
    , size_(context.size) {}

bool Festive::handle(const SceneCommand& command) {
    if (std::holds_alternative<command::FireworksNow>(command)) {
        startFireworks();
        return true;
    }
    if (std::holds_alternative<command::ShootingStar>(command)) {
        shootingStar();
        return true;
    }
    return false;
}

void Festive::step(const SceneFrame& frame) {
    size_ = frame.size;
    showGarland(frame);
    if (garland_) garland_->update(frame.dt);
    if (fireworks_) {
        fireworks_->update(frame.dt);
        if (fireworks_->finished()) {
            fireworks_->removeFromParent();
            fireworks_.reset();
        }
    }
    checkCalendar(frame);
    // The paused snow shows no new stars.
    if (frame.mainDisplay && settings_.stars() && !frame.garlandOnly) stars_.step(frame.t, frame.size);
}

void Festive::showGarland(const SceneFrame& frame) {
    const bool wanted = settings_.garland();
    if (wanted && !garland_) {
        // The hooks sit 1 pt below the top panel; a garland keeps its hooks until it is made again.
        garland_ = Garland::make(frame.size.width(), frame.menuBottom - 1);
        garland_->setAlpha(0);
        root()->addChild(garland_);
        garland_->run(Action::fadeIn(1.5));
    } else if (!wanted && garland_) {
        garland_->run(Action::sequence({Action::fadeOut(0.8), Action::removeFromParent()}));
        garland_.reset();
    }
}

void Festive::checkCalendar(const SceneFrame& frame) {
    festiveCheck_ += frame.dt;
    if (festiveCheck_ <= 1 || !frame.mainDisplay) return;
    festiveCheck_ = 0;

    const QDateTime now = localDateTime(frame.wall);
    if (FestiveCalendar::newYearWindow(now)) {
        const int year = now.date().isValid() ? now.date().year() : 0;
        if (settings_.fireworksYear() != year) {
            // Given once a year, also across restarts; it needs no visible desktop.
            settings_.setFireworksYear(year);
            startFireworks(newYearShow);
            return;
        }
    }
    const std::optional<QString> slot = FestiveCalendar::eveningSlot(now);
    // A show due while the desktop is hidden is not recorded: it waits for a visible desktop.
    if (!slot || frame.desktopHidden || frame.overview || frame.garlandOnly) return;
    if (settings_.value(SettingKeys::eveningFireworks) == *slot) return;
    settings_.set(SettingKeys::eveningFireworks, *slot);
    startFireworks(shortShow);
}

void Festive::startFireworks(double duration) {
    if (fireworks_) return;
    fireworks_ = Fireworks::make(size_, duration, random_);
    root()->addChild(fireworks_);
}

void Festive::shootingStar() {
    stars_.shoot(size_);
}

void Festive::setGarlandOnly(bool on) {
    if (on) {
        faded_.clear();
        for (const NodePtr& child : root()->children()) {
            if (child == garland_ || child->isHidden()) continue;
            child->run(Action::fadeOut(0.7), gonlyKey);
            faded_.push_back(child);
        }
        return;
    }
    for (const std::weak_ptr<Node>& weak : faded_) {
        const NodePtr node = weak.lock();
        if (node && node->parent() == root().get()) node->run(Action::fadeIn(0.6), gonlyKey);
    }
    faded_.clear();
}

} // namespace flurrin
