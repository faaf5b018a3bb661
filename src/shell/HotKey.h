#pragma once

#include <functional>
#include <memory>

namespace flurrin {

// The global hot key that toggles the pause. Registered for the life of the object; the handler runs
// on the main thread, on a later turn of the event loop than the key press.
class HotKey {
public:
    virtual ~HotKey() = default;
};

using HotKeyMaker = std::function<std::unique_ptr<HotKey>(std::function<void()> handler)>;

} // namespace flurrin
