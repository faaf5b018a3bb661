#include "support/ManualClock.h"

namespace flurrin::test {

ManualClock::ManualClock(double media, double wall)
    : media_(media)
    , wall_(wall) {
    setClock(this);
}

ManualClock::~ManualClock() {
    setClock(nullptr);
}

} // namespace flurrin::test
