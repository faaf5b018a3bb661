#pragma once

#include "shell/Scheduler.h"

#include <optional>

namespace flurrin {

class OverlaySet;
class Settings;
class SmartPause;
class StatusItem;
class UserInterface;

// What the user is told of the snow: the tray's tooltip and the menu card's status line say the same.
enum class SnowStatus {
    noCompositor, // nothing transparent can be shown, so the snow is invisible whatever else holds
    paused,       // the user's pause
    hidden,       // the smart pause hides it
    snowing,
};

// The one place that decides whether the snow shows: the user's pause, the garland that may stay, the
// smart pause's reason. It fades the overlays in and out, keeps the quiet time, restores panels an
// interrupted fade left translucent (the alpha guard), and sets the tray icon's look. Main thread only.
class PauseControl {
public:
    PauseControl(Settings& settings, OverlaySet& overlays, Scheduler& scheduler, SmartPause& smart,
                 StatusItem& status, UserInterface& ui);
    PauseControl(const PauseControl&) = delete;
    PauseControl& operator=(const PauseControl&) = delete;

    // The user's pause switch: flips the setting, applies it and posts the pause lesson.
    void toggle();
    // Decides again from the settings and the smart pause, fading when the decision changed.
    void apply();
    // Takes the plain decision (paused or a smart reason, without the garland case) for overlays
    // about to be made, so the apply() that follows fades only when its decision differs. Returns it.
    bool presetForNewOverlays();
    // Fades every overlay in from transparent over `seconds` (a workspace change).
    void fadeIn(double seconds);

    // What the tray tells of the snow now.
    SnowStatus status() const;
    // The last decision: the snow is hidden.
    bool hidden() const { return hidden_; }
    // Fade generation: a fade's completion acts only while its generation is current.
    int fadeGen() const { return fadeGen_; }
    // Media time the last fade began.
    double lastFade() const { return lastFade_; }

private:
    void startAlphaGuard();
    void ensureVisible();
    void setTrayLook(bool hidden);

    Settings& settings_;
    OverlaySet& overlays_;
    Scheduler& scheduler_;
    SmartPause& smart_;
    StatusItem& status_;
    UserInterface& ui_;

    bool hidden_ = false;
    int fadeGen_ = 0;
    double lastFade_ = 0;
    std::optional<Scheduler::Id> alphaGuard_;
};

} // namespace flurrin
