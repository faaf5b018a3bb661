#pragma once

#include <QString>

namespace flurrin {

// The XDG base directories, from their environment variables or the standard fallbacks under $HOME.
struct XdgPaths {
    static QString configHome();
    static QString dataHome();
    static QString stateHome();
    static QString cacheHome();
    // $XDG_RUNTIME_DIR, or an empty string when it is not set.
    static QString runtimeDir();
};

} // namespace flurrin
