#pragma once

#include <functional>

namespace flurrin {

// One running copy per user session. The first copy claims the instance; a later one hands over
// (the running copy is asked to reopen) and should quit.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;
    // True when this process is now the running copy; false after handing over to another one.
    virtual bool claim() = 0;

    // Called on the running copy when another start asked it to reopen.
    std::function<void()> onReopen;
};

} // namespace flurrin
