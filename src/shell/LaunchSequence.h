#pragma once

#include "shell/Scheduler.h"
#include "shell/ShellServices.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace flurrin {

class Settings;

// What a launch does once the shell's own parts stand: starts the services, and decides which windows
// open — the main window, the welcome guide on a first run or a new copy of the application, a guide
// page asked for by the environment. Main thread only.
class LaunchSequence {
public:
    struct Machine {
        // Seconds since the machine started.
        std::function<double()> uptime;
        // Creation time of the application's folder (seconds since 1970), 0 when unknown.
        std::function<double()> bundleCreated;
    };

    LaunchSequence(Settings& settings, ShellServices services, Scheduler& scheduler, Machine machine);

    // `arguments` are the command-line arguments without the program name.
    void run(const QStringList& arguments);

    // The guide page that VELTA_GUIDE_PAGE asks for: a whole number, decimal with an optional sign;
    // none when the variable is unset or holds anything else.
    static std::optional<int> guidePageSwitch();

private:
    void stampBundle(bool updated);

    Settings& settings_;
    ShellServices services_;
    Scheduler& scheduler_;
    Machine machine_;
};

} // namespace flurrin
