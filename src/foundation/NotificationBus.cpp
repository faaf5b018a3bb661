#include "foundation/NotificationBus.h"

namespace flurrin {

NotificationBus& NotificationBus::shared() {
    static NotificationBus bus;
    return bus;
}

} // namespace flurrin
