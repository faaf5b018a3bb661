#pragma once

namespace flurrin {

// X11 lets any client read the window list and the dock's geometry, so the desktop model needs no
// accessibility permission: trusted always, and asking for access has nothing to do.
class Accessibility {
public:
    static bool trusted() { return true; }
    static void requestAccess() {}
};

} // namespace flurrin
