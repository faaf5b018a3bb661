#pragma once

#include "shell/PauseReason.h"

#include <QString>
#include <functional>
#include <optional>

namespace flurrin {

// What the windows ask of the running shell: the pause, the switches that need more than a setting,
// the smart pause's texts, the surprises and the guide. Main thread only.
class ShellLink {
public:
    virtual ~ShellLink() = default;

    // Decides again whether the snow shows, from the settings and the smart pause.
    virtual void applyPause() = 0;
    // Flips real weather; asks for a city when switched on without one.
    virtual void toggleRealWeather() = 0;
    // Asks for the city and looks it up; returns when the prompt has closed.
    virtual void askCity() = 0;
    // Flips the smart pause setting and checks at once.
    virtual void toggleSmart() = 0;
    // Flips start at login; a failure is shown to the user.
    virtual void toggleLogin() = 0;

    // Why the smart pause hides the snow; none while it does not.
    virtual std::optional<PauseReason> smartReason() const = 0;
    virtual std::optional<QString> smartHeadline() const = 0;
    virtual QString smartComesBack() const = 0;
    // Sets the smart pause's current reason aside, so the snow shows again.
    virtual void showSnowAnyway() = 0;

    // The surprises on the main display's scene; paused snow is resumed first.
    virtual void callSanta() = 0;
    virtual void callBirds() = 0;
    virtual void fireworksNow() = 0;
    // Clears the settled snow of every scene.
    virtual void shovel() = 0;

    // Opens the welcome guide at its first page.
    virtual void showHelpItem() = 0;
    // The guide's start button: the guide counts as seen, the snow falls, the main window opens.
    virtual void startSnowFromGuide() = 0;
    // The guide's lessons on window `windowNumber`.
    virtual bool prefillLesson(int windowNumber) = 0;
    virtual void flurryLesson(int windowNumber) = 0;
};

// Finds the shell at the moment of a call: null before the launch has published it and after it is
// gone, and in the developer snapshots, which run without one. Callers skip the call then.
using ShellFinder = std::function<ShellLink*()>;

// The running application's shell (the published AppDelegate), or null.
ShellLink* runningShell();

} // namespace flurrin
