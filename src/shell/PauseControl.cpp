#include "shell/PauseControl.h"

#include "foundation/Clock.h"
#include "foundation/Lang.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "scene/Lesson.h"
#include "scene/SnowQuiet.h"
#include "shell/OverlaySet.h"
#include "shell/SmartPause.h"
#include "shell/StatusItem.h"
#include "shell/UserInterface.h"

namespace flurrin {

namespace {

constexpr double fadeOutSeconds = 1.1;
constexpr double fadeInSeconds = 1.3;
constexpr double alphaGuardSeconds = 3;
constexpr double alphaGuardTolerance = 1;
constexpr double alphaGuardQuiet = 1.6;

} // namespace

PauseControl::PauseControl(Settings& settings, OverlaySet& overlays, Scheduler& scheduler, SmartPause& smart,
                           StatusItem& status, UserInterface& ui)
    : settings_(settings)
    , overlays_(overlays)
    , scheduler_(scheduler)
    , smart_(smart)
    , status_(status)
    , ui_(ui) {}

void PauseControl::toggle() {
    settings_.setPaused(!settings_.paused());
    apply();
    Lesson::post(Lesson::pause);
}

bool PauseControl::presetForNewOverlays() {
    hidden_ = settings_.paused() || smart_.reason().has_value();
    return hidden_;
}

void PauseControl::apply() {
    startAlphaGuard();
    const bool paused = settings_.paused();
    SnowQuiet::set(paused);
    const std::optional<PauseReason> reason = smart_.reason();
    const bool garlandOnly = paused && !reason && settings_.garland();
    overlays_.send(overlay_command::GarlandOnly{garlandOnly});

    const bool hidden = (paused && !garlandOnly) || reason.has_value();
    const bool previous = hidden_;
    hidden_ = hidden;
    const int gen = ++fadeGen_;

    if (hidden != previous) {
        lastFade_ = clock().media();
        if (!hidden) {
            overlays_.updateActivity(false);
            for (auto& o : overlays_.list()) {
                if (!o->isOnActiveSpace()) {
                    o->setAlpha(1);
                } else {
                    o->setAlpha(0);
                    o->animateAlpha(1, fadeInSeconds, FadeCurve::easeOut);
                }
            }
            scheduler_.after(fadeInSeconds, [this, gen] {
                if (gen != fadeGen_ || hidden_) return;
                for (auto& o : overlays_.list())
                    o->setAlpha(1);
            });
        } else {
            for (auto& o : overlays_.list()) {
                // The visible snow keeps moving while it fades.
                overlays_.setViewPaused(*o, !o->isOnActiveSpace());
                o->animateAlpha(0, fadeOutSeconds, FadeCurve::easeInEaseOut);
            }
            scheduler_.after(fadeOutSeconds, [this, gen] {
                if (gen != fadeGen_) return;
                for (auto& o : overlays_.list())
                    overlays_.setViewPaused(*o, true);
            });
        }
    }
    setTrayLook(hidden);
    ui_.refreshMainWindow();
}

SnowStatus PauseControl::status() const {
    if (!overlays_.canShow()) return SnowStatus::noCompositor;
    if (settings_.paused()) return SnowStatus::paused;
    if (smart_.reason()) return SnowStatus::hidden;
    return SnowStatus::snowing;
}

void PauseControl::setTrayLook(bool hidden) {
    switch (status()) {
    case SnowStatus::noCompositor:
        status_.setLook(true, L(u"Flurrin — сніг не видно: немає композитора вікон"));
        return;
    case SnowStatus::paused:
        status_.setLook(hidden, L(u"Flurrin — пауза"));
        return;
    case SnowStatus::hidden:
        status_.setLook(hidden, L(u"Flurrin — сніг сховався: %@", {title(*smart_.reason())}));
        return;
    case SnowStatus::snowing:
        status_.setLook(hidden, L(u"Flurrin — сніг іде"));
        return;
    }
}

void PauseControl::fadeIn(double seconds) {
    lastFade_ = clock().media();
    for (auto& o : overlays_.list()) {
        o->setAlpha(0);
        o->animateAlpha(1, seconds, FadeCurve::easeOut);
    }
    scheduler_.after(seconds, [this] {
        if (hidden_) return;
        for (auto& o : overlays_.list())
            o->setAlpha(1);
    });
    startAlphaGuard();
}

void PauseControl::startAlphaGuard() {
    if (alphaGuard_) return;
    alphaGuard_ = scheduler_.every(
        alphaGuardSeconds, [this] { ensureVisible(); }, alphaGuardTolerance);
}

void PauseControl::ensureVisible() {
    if (hidden_ || clock().media() - lastFade_ <= alphaGuardQuiet) return;
    for (auto& o : overlays_.list()) {
        if (o->alpha() >= 0.99) continue;
        dlog(
            [&] { return QStringLiteral("alpha guard #%1 %2 -> 1").arg(o->windowNumber()).arg(o->alpha()); });
        o->setAlpha(1);
    }
}

} // namespace flurrin
