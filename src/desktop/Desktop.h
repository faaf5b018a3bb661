#pragma once

#include "platform/DesktopSources.h"

namespace flurrin {

// Which platform sources the desktop model reads. Until something is installed it reads empty fakes
// (no windows, no screens, no desktops, the pointer at the origin).
class Desktop {
public:
    // The installed sources; every member is set.
    static const DesktopSources& sources();
    // Installs `sources` (members left null are filled with empty fakes) and starts the shared desktop
    // state afresh: a new shared WindowTracker and an empty Dock cache. References to the old shared
    // tracker must not be kept across an install.
    static void install(DesktopSources sources);
};

// Installs sources for its lifetime and restores the previous ones afterwards (tests).
class DesktopScope {
public:
    explicit DesktopScope(DesktopSources sources);
    ~DesktopScope();
    DesktopScope(const DesktopScope&) = delete;
    DesktopScope& operator=(const DesktopScope&) = delete;

private:
    DesktopSources previous_;
};

} // namespace flurrin
