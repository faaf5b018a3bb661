#pragma once

namespace flurrin {

// The per-user agent that refreshes the desktop picture while the application is not running.
class WallpaperAgentService {
public:
    virtual ~WallpaperAgentService() = default;
    // The --wallpaper-tick process mode: refreshes the picture, waits for its work and returns the
    // process's exit status.
    virtual int tick() = 0;
    // Installs or refreshes the agent when a theme and time-of-day pictures are both on; removes it
    // otherwise.
    virtual void sync() = 0;
};

} // namespace flurrin
