#pragma once

#include "scene/SceneCommand.h"
#include "shell/PauseReason.h"
#include "shell/Scheduler.h"
#include "shell/ShellServices.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace flurrin {

class OverlaySet;
class PauseControl;
class Settings;
class ShellDialogs;
class SmartPause;

// What the status menu, the main window and the welcome guide ask of the shell: the surprises on the
// main display's scene, clearing the snow, the smart pause and real weather switches, the city prompt,
// start at login, the guide, and the texts about the smart pause and the New Year. Main thread only.
class ShellActions {
public:
    ShellActions(Settings& settings, OverlaySet& overlays, PauseControl& pause, Scheduler& scheduler,
                 SmartPause& smart, ShellServices services, ShellDialogs& dialogs);
    ShellActions(const ShellActions&) = delete;
    ShellActions& operator=(const ShellActions&) = delete;

    // The surprises, on the main display's scene.
    void callSanta() { onMainScene(command::CallSanta{}); }
    void fireworksNow() { onMainScene(command::FireworksNow{}); }
    void callBirds() { onMainScene(command::CallBirds{}); }
    // Runs `command` on the main display's scene: the primary display's overlay on the active
    // workspace, else any on the active workspace, else the first. Paused snow is resumed first and
    // the command follows its fade-in 0.6 s later; otherwise it runs on the next turn of the loop.
    void onMainScene(SceneCommand command);
    // Clears the settled snow of every scene.
    void shovel();
    // The guide's lessons on window `windowNumber`: every scene is asked; true when one laid a drift.
    bool prefillLesson(int windowNumber);
    void flurryLesson(int windowNumber);

    // Flips the smart pause setting and checks at once.
    void toggleSmart();
    // Flips real weather; asks for a city when switched on without one.
    void toggleRealWeather();
    // Asks for the city and looks it up; a miss is shown. Without a stored city, cancelling or a miss
    // switches real weather off.
    void askCity();
    // Flips start at login; a failure is shown.
    void toggleLogin();
    // Opens the welcome guide at its first page.
    void showHelpItem();
    // The guide's start button: the guide counts as seen, the snow falls, the main window opens.
    void startSnowFromGuide();
    void contactUs();

    std::optional<PauseReason> smartReason() const;
    std::optional<QString> smartHeadline() const;
    QString smartComesBack() const;
    // The smart pause's reason is ignored until it finds nothing.
    void showSnowAnyway();

    // The New Year text of the status menu and the main window for the local date of `now`.
    static QString newYearCountdown(const QDateTime& now);

private:
    Settings& settings_;
    OverlaySet& overlays_;
    PauseControl& pause_;
    Scheduler& scheduler_;
    SmartPause& smart_;
    ShellServices services_;
    ShellDialogs& dialogs_;
    // Answers that arrive after the shell is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

} // namespace flurrin
