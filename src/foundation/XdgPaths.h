#pragma once

#include <QString>

namespace flurrin {

// The XDG base directories, from their environment variables or the standard folders under the
// user's home. Every process of the application (the snow, the wallpaper tick, the screen saver)
// resolves them this way, so all of them find the same files.
struct XdgPaths {
    // The home folder of the user database's entry for this user ($HOME only without an entry).
    static QString home();
    static QString configHome();
    static QString dataHome();
    static QString stateHome();
    static QString cacheHome();
    // $XDG_RUNTIME_DIR, or an empty string when it is not set.
    static QString runtimeDir();
};

} // namespace flurrin
