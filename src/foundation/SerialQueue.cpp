#include "foundation/SerialQueue.h"

namespace flurrin {

SerialQueue::SerialQueue(const QString& name) {
    pool_.setObjectName(name);
    pool_.setMaxThreadCount(1);
}

SerialQueue::~SerialQueue() {
    pool_.waitForDone();
}

void SerialQueue::async(std::function<void()> work) {
    pool_.start(std::move(work));
}

void SerialQueue::waitForDone() {
    pool_.waitForDone();
}

} // namespace flurrin
